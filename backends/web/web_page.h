#pragma once

// The page-side functions of web_page.js (linked with --js-library), called from the game.

extern "C" {

// Mounts the browser's persistent storage at `folder`, brings back what it holds and then calls
// ready(user). Never calls it twice.
void wakelinePageMountPersistent(const char* folder, void (*ready)(void*), void* user);
// Copies the mounted folder to the browser's storage; a copy asked for while one runs follows it.
void wakelinePageStorePersistent();
// The page learns that the game is made (its scenes loaded), ahead of its first frame.
void wakelinePageGameMade();
// The page learns that a frame is on the canvas (its count, for the loading screen and tests).
void wakelinePageFrameShown(int frame);
// The game cannot start: the page shows why.
void wakelinePageFailed(const char* message);
}
