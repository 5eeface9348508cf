#pragma once

namespace tabulor::ui {

// Names the application for Qt and the desktop (name, version, desktop entry). No display name is
// set: the platform would append it to every window and dialog caption (" — Tabulor"), while
// each window shows its own exact caption.
void ApplyApplicationIdentity();

} // namespace tabulor::ui
