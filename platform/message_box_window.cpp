/*
 * Builds a dialog template from a message box's text and button set, runs it modally over the main
 * window, and turns the dialog's result into a button id. Layout measures the text and labels
 * first, since the dialog's size and the place of each button follow from them. Show works without
 * a main window by giving the safe answer, but does not repeat the other tests of Available, so
 * callers ask that first.
 */
#include "platform/message_box_window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_internal.h"
#include "platform/display_connection.h"
#include "platform/message_box_buttons.h"
#include "platform/screen.h"
#include "platform/win_defs.h"

namespace plat::message_box_window {
namespace {

constexpr int kMargin = 16;
constexpr int kButtonWidth = 80, kButtonHeight = 26, kButtonGap = 8;
constexpr int kMinTextWidth = 200, kMaxTextWidth = 640;

bool HeadlessDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // No current video driver counts as headless too.
    return !driver || SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0;
}

// The text above, the buttons in a row at the bottom right, as the system's box has them.
DialogTemplate Layout(const std::string& text, const std::string& caption,
                      const std::vector<message_box_buttons::Button>& buttons, const Window* main) {
    // As wide as the text needs, within the window's picture.
    const int room = main->ClientRect().Width() - 2 * kMargin - 64;
    // A client width of 800 leaves 704, cut to 640; a width of 250 leaves 154, raised to 200, so
    // the box can be wider than a narrow window.
    const int wrap = std::clamp(room, kMinTextWidth, kMaxTextWidth);
    int textWidth = 0, textHeight = 0;
    dialog_internal::TextExtent(text, wrap, &textWidth, &textHeight);
    textWidth = std::min(textWidth + 1, wrap);

    std::vector<int> widths;
    int row = 0;
    for (const auto& b : buttons) {
        widths.push_back(std::max(kButtonWidth, dialog_internal::TextWidth(b.sjisLabel) + 24));
        // The gap is added from the second button on: two buttons of 80 make a row of 168.
        row += widths.back() + (row ? kButtonGap : 0);
    }
    // The row is part of this maximum, so the right-aligned buttons below never start left of the
    // margin, however long their labels are.
    const int inner = std::max({textWidth, row, kMinTextWidth});

    DialogTemplate d;
    d.caption = caption;
    d.width = inner + 2 * kMargin;
    const int buttonsTop = kMargin + textHeight + kMargin;
    d.height = buttonsTop + kButtonHeight + kMargin;
    ControlTemplate label;
    label.kind = ControlKind::Label;
    label.text = text;
    label.rect = {kMargin, kMargin, kMargin + inner, kMargin + textHeight};
    d.controls.push_back(label);
    int x = d.width - kMargin - row;
    for (size_t i = 0; i < buttons.size(); ++i) {
        ControlTemplate button;
        button.id = buttons[i].id;
        // The first button becomes the default one, which matches the order that For promises.
        button.kind = i == 0 ? ControlKind::DefPushButton : ControlKind::PushButton;
        button.text = buttons[i].sjisLabel;
        button.rect = {x, buttonsTop, x + widths[i], buttonsTop + kButtonHeight};
        d.controls.push_back(button);
        x += widths[i] + kButtonGap;
    }
    return d;
}

}  // namespace

bool Available() {
    const Window* main = Window::Main();
    return main && main->Sdl() && Screen::Get() && !DisplayLost() && !HeadlessDriver() && !main->IsMinimized();
}

int Show(const std::string& text, const std::string& caption, unsigned type) {
    Window* main = Window::Main();
    const std::vector<message_box_buttons::Button> buttons = message_box_buttons::For(type);
    const int safe = message_box_buttons::SafeAnswer(type);
    if (!main) return safe;
    // The buttons and the safe answer are captured by value, so the procedure does not depend on
    // the locals of Show.
    auto procedure = [buttons, safe](Window* dialog, uint32_t message, uintptr_t wParam, intptr_t) -> intptr_t {
        if (message == WM_INITDIALOG) return 1;
        if (message != WM_COMMAND) return 0;
        const int id = LOWORD(wParam);
        for (const auto& b : buttons)
            if (b.id == id) {
                EndDialog(dialog, id);
                return 1;
            }
        // Escape and the close box ask for Cancel, which a box without it answers safely.
        if (id == IDCANCEL) {
            // The loop above has already taken Cancel where the box has that button. Here a Yes/No
            // box, for example, ends with IDNO instead of an id it does not offer.
            EndDialog(dialog, safe);
            return 1;
        }
        return 0;
    };
    // A box asked for while the window is hidden (at start-up, at the end) shows it.
    const bool shownForTheBox = !main->IsVisible();
    if (shownForTheBox) main->Show(SW_SHOW);
    const intptr_t answer = DialogBoxIndirectParam(main, Layout(text, caption, buttons, main), procedure, 0);
    // The main window may have been destroyed while the dialog ran, so the pointer is checked
    // before it is used again. A window that was visible beforehand is left as it is.
    if (shownForTheBox && Window::IsWindow(main)) main->Show(SW_HIDE);
    // The dialog can also end with a value that is no button of this box, for instance when its
    // window goes away; only listed ids are passed on to the caller.
    for (const auto& b : buttons)
        if (b.id == answer) return b.id;
    return safe;
}

}  // namespace plat::message_box_window
