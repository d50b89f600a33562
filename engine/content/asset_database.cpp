#include "engine/content/asset_database.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <sstream>
#include <string_view>
#include <thread>
#include <utility>

#include "engine/content/json_document.h"
#include "engine/content/worker_pool.h"
#include "engine/core/content_error.h"
#include "engine/core/input_limits.h"
#include "engine/core/whole_file.h"
#include "engine/reflect/field_codec.h"

namespace wakeline {

// One file decoded ahead: whoever claims it first (a worker, or load() when it gets there
// before any worker) runs the loader; the other waits for the result.
struct AssetDatabase::AheadJob {
    std::function<std::shared_ptr<void>(const std::filesystem::path&, AssetDatabase&)> loader;
    std::filesystem::path file;
    std::atomic_flag claimed;
    std::promise<std::shared_ptr<void>> promise;
    std::shared_future<std::shared_ptr<void>> result = promise.get_future().share();

    void run(AssetDatabase& assets) {
        try {
            promise.set_value(loader(file, assets));
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    }
};

namespace {

// Whether a path already reads as lexically_normal() gives it: relative, without empty, "." or
// ".." parts and without a trailing slash. Nearly every path content names does, and the check
// costs a fraction of the normalising, which takes the path apart and builds it again.
bool isNormalRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') {
        return false;
    }
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

// The one spelling of a content path that assets are kept under.
std::string normalContentPath(std::string_view contentPath) {
    if (isNormalRelativePath(contentPath)) {
        return std::string(contentPath);
    }
    return std::filesystem::path(contentPath).lexically_normal().generic_string();
}

}  // namespace

AssetDatabase::AssetDatabase(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}

AssetDatabase::~AssetDatabase() = default;

void AssetDatabase::collectAhead(std::string_view documentText,
                                 std::vector<std::shared_ptr<AheadJob>>& jobs) {
    // Straight through the text, not the parsed tree: a search for the extension and its closing
    // quote costs next to nothing, where a walk over every value of a large file does not. Every
    // extension starts with its dot, so one pass over the dots serves them all. A string with
    // escapes is left to load(); a match that is no asset path only costs a decode.
    for (std::size_t end = documentText.find('.'); end != std::string_view::npos;
         end = documentText.find('.', end + 1)) {
        const std::string_view rest = documentText.substr(end);
        for (const AheadType& ahead : aheadTypes_) {
            const std::size_t length = ahead.extension.size();
            if (rest.size() <= length || rest[length] != '"' ||
                !rest.starts_with(ahead.extension)) {
                continue;
            }
            const std::size_t open = documentText.rfind('"', end);
            if (open == std::string_view::npos) {
                continue;
            }
            const std::string_view text = documentText.substr(open + 1, end + length - open - 1);
            if (text.find('\\') != std::string_view::npos || text == ahead.extension ||
                !text.starts_with(ahead.folder) || (open > 0 && documentText[open - 1] == '\\')) {
                continue;
            }
            addAheadJob(ahead.type, text, jobs);
        }
    }
}

void AssetDatabase::addAheadJob(std::type_index type, std::string_view contentPath,
                                std::vector<std::shared_ptr<AheadJob>>& jobs) {
    Key key{type, normalContentPath(contentPath)};
    if (cache_.count(key) > 0 || ahead_.count(key) > 0) {
        return;
    }
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) {
        return;
    }
    std::filesystem::path file;
    try {
        file = resolve(key.path);
    } catch (const ContentError&) {
        return;
    }
    auto job = std::make_shared<AheadJob>();
    job->loader = loader->second;
    job->file = std::move(file);
    ahead_.emplace(std::move(key), job);
    jobs.push_back(std::move(job));
}

void AssetDatabase::decodeAhead(std::string_view documentText) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)documentText;
#else
    if (!decodesAhead || aheadTypes_.empty()) {
        return;
    }
    std::vector<std::shared_ptr<AheadJob>> jobs;
    collectAhead(documentText, jobs);
    if (jobs.empty()) {
        return;
    }
    // A few workers are plenty: the main thread claims whatever they have not reached. They are
    // started for the first file that names something to decode and serve every later one.
    if (!aheadWorkers_) {
        aheadWorkers_ = std::make_unique<WorkerPool>(
            std::min<std::size_t>(3, std::max(1u, std::thread::hardware_concurrency())));
    }
    for (std::shared_ptr<AheadJob>& job : jobs) {
        aheadWorkers_->post([this, job = std::move(job)] {
            if (!job->claimed.test_and_set()) {
                job->run(*this);
            }
        });
    }
#endif
}

std::filesystem::path AssetDatabase::resolve(std::string_view contentPath) const {
    if (isNormalRelativePath(contentPath)) {
        return root_ / contentPath;
    }
    const std::filesystem::path relative(contentPath);
    if (contentPath.empty() || relative.is_absolute()) {
        throw ContentError("\"" + std::string(contentPath) +
                           "\" is not a path under the content folder");
    }
    const std::filesystem::path normal = relative.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") {
        throw ContentError("\"" + std::string(contentPath) + "\" leaves the content folder");
    }
    return root_ / normal;
}

std::shared_ptr<void> AssetDatabase::load(std::type_index type, std::string_view contentPath) {
    const Key key{type, normalContentPath(contentPath)};
    if (auto found = cache_.find(key); found != cache_.end()) {
        return found->second;
    }
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) {
        throw ContentError("no loader for assets of type " + readableTypeName(type) + " (\"" +
                           key.path + "\")");
    }
    const std::filesystem::path file = resolve(key.path);
    std::shared_ptr<void> asset;
    try {
        if (auto ahead = ahead_.find(key); ahead != ahead_.end()) {
            const std::shared_ptr<AheadJob> job = std::move(ahead->second);
            ahead_.erase(ahead);
            if (!job->claimed.test_and_set()) {
                job->run(*this);
            }
            asset = job->result.get();
        } else {
            asset = loader->second(file, *this);
        }
    } catch (const ContentError& error) {
        const std::string message = error.what();
        // Loaders usually name the file already; make sure the content path is there.
        if (message.find(key.path) == std::string::npos) {
            throw ContentError(key.path + ": " + message);
        }
        throw;
    }
    if (!asset) {
        throw ContentError(key.path + ": the loader produced nothing");
    }
    cache_[key] = asset;
    paths_[asset.get()] = key.path;
    return asset;
}

void AssetDatabase::add(std::type_index type, std::string contentPath,
                        std::shared_ptr<void> asset) {
    paths_[asset.get()] = contentPath;
    cache_[Key{type, std::move(contentPath)}] = std::move(asset);
}

std::string AssetDatabase::pathOf(const void* asset) const {
    auto found = paths_.find(asset);
    return found == paths_.end() ? std::string() : found->second;
}

std::string readFileText(const std::filesystem::path& file, const std::string& nameForMessages) {
    // Never more than the limit: a content path may name anything, an endless device included.
    constexpr std::size_t limit = inputLimits::contentFileBytes;
    FileReadResult read = readWholeFile(file, limit);
    if (read.error == std::errc::is_a_directory) {
        throw ContentError(nameForMessages + ": is a folder, not a file");
    }
    if (!read.opened) {
        throw ContentError(nameForMessages + ": cannot be opened");
    }
    if (read.error) {
        throw ContentError(nameForMessages + ": cannot be read");
    }
    if (read.bytes.size() > limit) {
        throw ContentError(nameForMessages + ": larger than " + std::to_string(limit) +
                           " bytes, the most a content file may have");
    }
    return std::move(read.bytes);
}

}  // namespace wakeline

namespace wakeline {

namespace {

// Refuses arrays and objects nested deeper than the limit before they are parsed: whatever
// walks a value recursively afterwards (the loader, a message describing it) would run out of
// stack long before the parser does. Brackets inside strings do not count.
void checkNesting(const std::string& text, const std::string& nameForMessages) {
    // Most bytes are none of these, and a look-up in this table passes over them quickly: the
    // scan is a share of the first load that counts.
    static constexpr std::array<bool, 256> structural = [] {
        std::array<bool, 256> table{};
        for (const char character : std::string_view("\"[]{}\n")) {
            table[static_cast<unsigned char>(character)] = true;
        }
        return table;
    }();
    int depth = 0;
    int line = 1;
    std::size_t lineStart = 0;
    const std::size_t size = text.size();
    for (std::size_t index = 0; index < size; ++index) {
        const char character = text[index];
        if (!structural[static_cast<unsigned char>(character)]) {
            continue;
        }
        if (character == '"') {
            // To the closing quote; a backslash takes the byte after it along.
            for (++index; index < size && text[index] != '"'; ++index) {
                if (text[index] == '\\') {
                    ++index;
                }
            }
        } else if (character == '\n') {
            ++line;
            lineStart = index + 1;
        } else if (character == '[' || character == '{') {
            if (++depth > inputLimits::contentNestingDepth) {
                throw ContentError(nameForMessages + ": line " + std::to_string(line) +
                                   ", column " + std::to_string(index - lineStart + 1) +
                                   ": arrays and objects nest deeper than " +
                                   std::to_string(inputLimits::contentNestingDepth));
            }
        } else {
            --depth;
        }
    }
}

}  // namespace

nlohmann::json parseContentJson(const std::string& text, const std::string& nameForMessages) {
    if (std::optional<nlohmann::json> parsed =
            parseValidJson(text, inputLimits::contentNestingDepth)) {
        return std::move(*parsed);
    }
    checkNesting(text, nameForMessages);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw ContentError(nameForMessages + ": not valid JSON: " + error.what());
    }
}

}  // namespace wakeline
