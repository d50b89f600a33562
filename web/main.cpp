// The browser's Wakeline: the page's script loads this with the content preloaded under /content;
// saved progress lives in the browser's persistent storage under /saved.

#include <emscripten/emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "app/game_session.h"
#include "app/widget_points.h"
#include "backends/web/persistent_folder.h"
#include "backends/web/web_page.h"
#include "backends/web/web_runner.h"
#include "engine/core/game_object.h"
#include "engine/ui/widget_targets.h"

namespace {

// The page's one game: made in main, never freed (the page's life is the program's).
struct WebGame;
WebGame* theGame = nullptr;

struct WebGame {
    wakeline::web::PersistentFolder saved{"/saved"};
    std::unique_ptr<wakeline::GameSession> session;
    wakeline::web::WebOptions options;
};

void fail(const char* message) {
    std::fprintf(stderr, "wakeline: %s\n", message);
    wakelinePageFailed(message);
}

// Once the saved progress is back from the browser's storage.
void startGame(void* user) {
    auto& game = *static_cast<WebGame*>(user);
    wakeline::SessionSettings settings;
    settings.contentRoot = "/content";
    settings.saveFile = game.saved.folder() / "progress.txt";
    try {
        game.session = std::make_unique<wakeline::GameSession>(settings);
    } catch (const std::exception& error) {
        fail(error.what());
        return;
    }
    wakelinePageGameMade();
    wakeline::GameSession& session = *game.session;
    game.options.beforeFrame = [&session](wakeline::Runtime&) { session.beforeFrame(); };
    game.options.afterFrame = [&game] { game.saved.storeIfChanged(); };
    game.options.keyboard = session.inputActions();
    wakeline::web::startWeb(session.context(), game.options);
}

}  // namespace

// Where the page finds a widget the player sees, by the input scripts' target names
// ("#GameHandler.Started"): its centre in canvas pixels, origin at the bottom left. False while
// the game is loading or no such widget is shown. The page's tests tap the buttons through it.
extern "C" EMSCRIPTEN_KEEPALIVE int wakeline_widget_point(const char* target, float* x, float* y) {
    if (theGame == nullptr || !theGame->session) {
        return 0;
    }
    wakeline::GameSession& session = *theGame->session;
    wakeline::GameObject* widget =
        wakeline::findWidgetTarget(session.runtime(), session.context().registry, target);
    if (widget == nullptr || !widget->activeInHierarchy()) {
        return 0;
    }
    std::optional<wakeline::Vector2> centre = wakeline::widgetCentre(*widget);
    if (!centre) {
        return 0;
    }
    *x = centre->x;
    *y = centre->y;
    return 1;
}

int main() {
    theGame = new WebGame;
    theGame->saved.open(&startGame, theGame);
    return 0;
}
