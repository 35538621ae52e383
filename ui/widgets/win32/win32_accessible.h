#pragma once
// Screen readers ask a window for its accessible object (WM_GETOBJECT). The system's standard objects name
// buttons, boxes and labels by their captions but give edits, track bars and our own panels no name, know no
// pressed state of a push button and tell a track bar's own position, so a gadget the core says more of
// answers with the standard object wearing the core's name, pressed state and value, read when asked.

#include "ui/widgets/win32/win32_api.h"

namespace raziz::ui::win32 {

// Answers WM_GETOBJECT for `hwnd`'s client object from the gadget registered for `hwnd`. False when the
// request is for another object or the accessibility library cannot be had: the window's default handling
// then answers.
bool AnswerGetObject(HWND hwnd, WPARAM w, LPARAM l, LRESULT& result);

// Tell listening screen readers that the name, the state or the value of `hwnd`'s client object changed.
void NameChanged(HWND hwnd);
void StateChanged(HWND hwnd);
void ValueChanged(HWND hwnd);

}  // namespace raziz::ui::win32
