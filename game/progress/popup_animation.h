#pragma once

namespace wakeline {

class GameObject;

// What both popup behaviours do to a panel's animation controller: a panel still in "Open"
// switches at once to "Close"; one already closing (or without a controller) is left alone, so
// the close animation never restarts.
void playCloseIfOpen(GameObject& panel);

}  // namespace wakeline
