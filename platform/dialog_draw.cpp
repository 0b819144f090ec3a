// Drawing the dialogs with Dear ImGui over the game picture. What the player does here
// only changes the controls' own state and queues the notifications; the procedures
// run after the frame (dialog_loop.cpp).
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/clock.h"
#include "platform/dialog_internal.h"
#include "platform/menu.h"
#include "platform/overlay_font.h"
#include "platform/screen.h"
#include "platform/sjis.h"
#include "platform/win_defs.h"

namespace plat {
namespace dialog_internal {
namespace {

// This delay also shifts the end of a tip: with autoPopMs 5000 a tip shows from 500 to 5499 ms
// after the pointer arrived.
constexpr uint32_t kTooltipDelayMs = 500;

// Cleared and set anew in each drawn frame. The window may be gone by the time the pointer is
// used, so FindControl has to confirm it before its state is touched.
Window* g_hovered = nullptr;        // the control under the pointer in the last frame
Window* g_cursorControl = nullptr;  // the control the dialog was last asked the cursor for
// True while the dialog procedure has claimed the cursor; ImGui's NoMouseCursorChange flag is set
// for the same span.
bool g_customCursor = false;
// Tick of the frame in which g_hovered last changed; tooltip delay and expiry both count from it.
uint32_t g_tipSince = 0;
// True while a tip is pending or showing, when the picture has to change with time alone and
// without input.
bool g_tipWaits = false;

// Shift-JIS control text to what ImGui shows: "&" marks an access key and is dropped
// ("&&" is an ampersand).
std::string DisplayText(const std::string& sjis) { return overlay_font::Use(SjisToUtf8(StripAccessKeyMarks(sjis))); }

// COLORREF keeps red in the lowest byte, so 0x000000FF becomes opaque red.
ImU32 FromColorRef(COLORREF c) { return IM_COL32(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 255); }

ImU32 TextColor(bool enabled) { return ImGui::GetColorU32(enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled); }

class DialogOverlay : public IOverlay {
public:
    void DrawOverlay() override;
};

DialogOverlay g_overlay;
// Only compared with the current Screen, never dereferenced, so it may outlive the screen it
// names.
Screen* g_attachedTo = nullptr;

// Has to follow directly after the control's ImGui item, because IsItemHovered speaks of the last
// item submitted. Disabled controls count too, so the cursor question reaches them; DrawToolTip
// filters them out itself. When several items are hovered, the last call wins.
void Hover(Window* control) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem))
        g_hovered = control;
}

// The text goes straight into the draw list, which gives no interaction; an invisible button over
// the same rectangle supplies hover and clicks.
void DrawLabel(ControlState* c, const ImVec2& p, const ImVec2& size) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    std::string text = DisplayText(c->text);
    ImFont* font = ImGui::GetFont();
    float fontSize = ImGui::GetFontSize();
    ImVec2 extent = ImGui::CalcTextSize(text.c_str(), nullptr, false, size.x);
    float x = p.x;
    // The extent is measured with wrapping at the label's width. A 60 pixel text in a 100 pixel
    // label starts 20 pixels in; the clamp to 0 keeps a wider text at the left edge.
    if (c->tmpl.align == TextAlign::Center) x = p.x + std::max(0.0f, (size.x - extent.x) / 2);
    if (c->tmpl.align == TextAlign::Right) x = p.x + std::max(0.0f, size.x - extent.x);
    // A colour from WM_CTLCOLORSTATIC applies only while the label is enabled; a disabled one
    // falls back to ImGui's disabled text colour.
    ImU32 color = c->look.custom && c->enabled ? FromColorRef(c->look.textColor) : TextColor(c->enabled);
    draw->AddText(font, fontSize, ImVec2(x, p.y), color, text.c_str(), nullptr, size.x);
    if (c->look.underline)
        draw->AddLine(ImVec2(x, p.y + fontSize), ImVec2(x + extent.x, p.y + fontSize), color);
    ImGui::SetCursorScreenPos(p);
    // ImGui asserts on an invisible button of zero width or height, hence the minimum of one
    // pixel.
    ImGui::InvisibleButton("##label", ImVec2(std::max(1.0f, size.x), std::max(1.0f, size.y)));
    // IsItemClicked reacts to the press, not the release. Labels without the notify flag stay
    // silent.
    if (c->tmpl.notify && c->enabled && ImGui::IsItemClicked()) ClickDlgItem(c->dialog, c->tmpl.id);
    Hover(c->hwnd);
}

// The frame starts half a font height down, so that its top line runs through the middle of the
// caption.
void DrawGroupBox(ControlState* c, const ImVec2& p, const ImVec2& size) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    float half = ImGui::GetFontSize() / 2;
    ImU32 border = ImGui::GetColorU32(ImGuiCol_Border);
    draw->AddRect(ImVec2(p.x, p.y + half), ImVec2(p.x + size.x, p.y + size.y), border);
    std::string text = DisplayText(c->text);
    if (text.empty()) return;
    ImVec2 extent = ImGui::CalcTextSize(text.c_str());
    // Blanks the frame line behind the caption, with 2 pixels to spare on each side of the text:
    // the fill spans 6 to 10 + width, the text starts at 8. It must come after the frame and
    // before the text.
    draw->AddRectFilled(ImVec2(p.x + 6, p.y), ImVec2(p.x + 10 + extent.x, p.y + extent.y), ImGui::GetColorU32(ImGuiCol_WindowBg));
    draw->AddText(ImVec2(p.x + 8, p.y), TextColor(c->enabled), text.c_str());
}

// Declared early because the drawing recurses: a tab control draws its pages, and each page draws
// controls again.
void DrawControls(DialogState* d, const ImVec2& origin);

// Draws the frame first, then the labels over it, then the visible pages. The caller's
// BeginDisabled is still open here, so a disabled tab control also blocks input to its pages.
void DrawTab(ControlState* c, const ImVec2& p, const ImVec2& size) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImU32 border = ImGui::GetColorU32(ImGuiCol_Border);
    ImU32 face = ImGui::GetColorU32(ImGuiCol_WindowBg);
    ImU32 back = ImGui::GetColorU32(ImGuiCol_FrameBg);
    draw->AddRect(ImVec2(p.x, p.y + kTabHeight), ImVec2(p.x + size.x, p.y + size.y), border);
    for (int i = 0; i < static_cast<int>(c->tabs.size()); ++i) {
        Rect r = TabGetItemRect(c->hwnd, i);
        bool selected = i == c->curSel;
        // The selected tab starts 3 pixels higher than the others and ends one pixel lower, filled
        // with the window colour, so that it looks joined to the page.
        ImVec2 a(p.x + r.left, p.y + r.top + (selected ? 0 : 3));
        ImVec2 b(p.x + r.right, p.y + r.bottom + (selected ? 1 : 0));
        draw->AddRectFilled(a, b, selected ? face : back);
        draw->AddLine(a, ImVec2(b.x, a.y), border);
        draw->AddLine(a, ImVec2(a.x, b.y), border);
        draw->AddLine(ImVec2(b.x, a.y), b, border);
        if (c->tmpl.ownerDraw) {
            // These texts were recorded from WM_DRAWITEM between frames; a tab without a record
            // keeps a blank label until one exists.
            auto it = c->drawnItems.find(i);
            if (it != c->drawnItems.end())
                for (const DrawnText& t : it->second)
                    draw->AddText(ImVec2(p.x + t.x, p.y + t.y), FromColorRef(t.color), DisplayText(t.sjisText).c_str());
        } else {
            std::string text = DisplayText(c->tabs[i]);
            draw->AddText(ImVec2(a.x + kTabTextPadding, a.y + 4), TextColor(c->enabled), text.c_str());
        }
        ImGui::SetCursorScreenPos(a);
        // The tabs share the label "##tab", so the index is what tells their buttons apart.
        ImGui::PushID(i);
        if (ImGui::InvisibleButton("##tab", ImVec2(std::max(1.0f, b.x - a.x), std::max(1.0f, b.y - a.y))))
            TabClickItem(c->hwnd, i);
        Hover(c->hwnd);
        ImGui::PopID();
    }
    // Pages are child dialogs of the tab control. They get no ImGui window of their own but are
    // drawn into this one, and their rectangles are relative to the control, hence the added p.
    for (DialogState* page : PagesOf(c->hwnd)) {
        if (!page->hwnd->IsVisible()) continue;
        Rect r = page->hwnd->ChildRect();
        ImGui::PushID(page->hwnd);
        DrawControls(page, ImVec2(p.x + r.left, p.y + r.top));
        ImGui::PopID();
    }
}

void DrawListView(ControlState* c, const ImVec2& p, const ImVec2& size) {
    // Taken before BeginTable, so it is the surrounding dialog's draw list. The scrolling table is
    // a child window drawn above it, which puts the white ground and the empty text below the
    // rows.
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(p, ImVec2(p.x + size.x, p.y + size.y), IM_COL32(255, 255, 255, 255));
    ImGui::SetCursorScreenPos(p);
    // BeginTable needs at least one column; a list without columns gets an untitled one, 20 pixels
    // narrower than the control.
    int columns = std::max<int>(1, static_cast<int>(c->columns.size()));
    ImGuiTableFlags flags = ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit;
    if (ImGui::BeginTable("##list", columns, flags, size)) {
        // Keeps the header row in place while the items scroll.
        ImGui::TableSetupScrollFreeze(0, 1);
        for (int i = 0; i < columns; ++i) {
            std::string title = i < static_cast<int>(c->columns.size()) ? DisplayText(c->columns[i].title) : "";
            float width = i < static_cast<int>(c->columns.size()) ? static_cast<float>(c->columns[i].width) : size.x - 20;
            ImGui::TableSetupColumn(title.c_str(), ImGuiTableColumnFlags_WidthFixed, width);
        }
        ImGui::TableHeadersRow();
        for (int i = 0; i < static_cast<int>(c->items.size()); ++i) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            // Rows may carry the same text, so the index gives each Selectable its own id.
            ImGui::PushID(i);
            std::string text = DisplayText(c->items[i].text);
            // The selected row in the system's highlight, the one under the pointer lightly.
            bool selected = i == c->selected;
            ImU32 highlight = IM_COL32(0, 120, 215, 255);
            ImGui::PushStyleColor(ImGuiCol_Header, highlight);
            ImGui::PushStyleColor(ImGuiCol_HeaderActive, highlight);
            ImGui::PushStyleColor(ImGuiCol_HeaderHovered, selected ? highlight : IM_COL32(229, 243, 255, 255));
            if (selected) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 255, 255, 255));
            if (ImGui::Selectable(text.c_str(), selected, ImGuiSelectableFlags_SpanAllColumns)) ListViewClickItem(c->hwnd, i);
            // The count must match the pushes above: three header colours, plus the white text of
            // a selected row. `selected` was fixed before the click, so a selection changed by
            // ListViewClickItem cannot unbalance it.
            ImGui::PopStyleColor(selected ? 4 : 3);
            // A one-time request. SetScrollHereY uses the current cursor position, so it has to
            // run while this row is being laid out; it centres the row vertically.
            if (i == c->scrollTo) {
                ImGui::SetScrollHereY(0.5f);
                c->scrollTo = -1;
            }
            ImGui::PopID();
        }
        // Arrow keys move the selection while the list has the focus.
        if (c->enabled && !c->items.empty() && ImGui::IsWindowFocused()) {
            // IsKeyPressed repeats by default, so a held arrow keeps moving. The focus tested here
            // is that of the table's own scrolling child window.
            int step = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow)) ? 1
                       : ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow)) ? -1
                                                                                    : 0;
            if (step) {
                // With nothing selected, either arrow picks row 0. At the ends the clamp holds: in
                // a list of 5, Down on row 4 gives clamp(5, 0, 4) = 4.
                int next = std::clamp(c->selected < 0 ? 0 : c->selected + step, 0, static_cast<int>(c->items.size()) - 1);
                ListViewClickItem(c->hwnd, next);
                // The rows of this frame are already laid out, so the scrolling happens in the
                // next one.
                c->scrollTo = next;
            }
        }
        ImGui::EndTable();
    }
    Hover(c->hwnd);
    if (c->items.empty() && !c->emptyText.empty()) {
        std::string text = DisplayText(c->emptyText);
        // Wraps 16 pixels short of the control's width, which leaves 8 on each side; the text
        // starts 12 pixels below a header's height.
        ImVec2 extent = ImGui::CalcTextSize(text.c_str(), nullptr, false, size.x - 16);
        float top = p.y + ImGui::GetFrameHeight() + 12;
        draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(p.x + std::max(8.0f, (size.x - extent.x) / 2), top),
                      ImGui::GetColorU32(ImGuiCol_TextDisabled), text.c_str(), nullptr, size.x - 16);
    }
}

// The slider edits a copy of the position; TrackbarDrag stores the value and queues the
// notifications.
void DrawTrackbar(ControlState* c, const ImVec2& p, const ImVec2& size) {
    float frame = ImGui::GetFrameHeight();
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + std::max(0.0f, (size.y - frame) / 2)));
    ImGui::SetNextItemWidth(size.x);
    int value = c->position;
    // AlwaysClamp also holds values typed into the slider (Ctrl+click) to the range.
    bool changed = ImGui::SliderInt("##trackbar", &value, c->minimum, c->maximum, "%d%%", ImGuiSliderFlags_AlwaysClamp);
    bool released = ImGui::IsItemDeactivated();
    Hover(c->hwnd);
    // A release is passed on even when the value did not change in that frame, so that the end of
    // a drag gets its TB_ENDTRACK.
    if (changed || released) TrackbarDrag(c->hwnd, value, released);
}

// `origin` is the screen position of the parent's client area, to which ChildRect is relative.
// Every path must reach EndDisabled and PopID, so the cases break rather than return.
void DrawControl(ControlState* c, const ImVec2& origin) {
    Rect r = c->hwnd->ChildRect();
    ImVec2 p(origin.x + r.left, origin.y + r.top);
    ImVec2 size(static_cast<float>(r.Width()), static_cast<float>(r.Height()));
    // Captions and labels such as "##label" recur within a dialog; the window pointer makes the
    // ids unique.
    ImGui::PushID(c->hwnd);
    ImGui::BeginDisabled(!c->enabled);
    std::string text = DisplayText(c->text);
    switch (c->tmpl.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        ImGui::SetCursorScreenPos(p);
        bool isDefault = c->tmpl.kind == ControlKind::DefPushButton;
        if (isDefault) ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
        if (ImGui::Button(text.c_str(), size)) ClickDlgItem(c->dialog, c->tmpl.id);
        if (isDefault) ImGui::PopStyleVar();
        Hover(c->hwnd);
        break;
    }
    case ControlKind::RadioButton:
        ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + std::max(0.0f, (size.y - ImGui::GetFrameHeight()) / 2)));
        // ImGui only reports the click here. ClickDlgItem changes c->check, so the buttons show
        // the new state from the control and not from ImGui.
        if (ImGui::RadioButton(text.c_str(), c->check == BST_CHECKED)) ClickDlgItem(c->dialog, c->tmpl.id);
        Hover(c->hwnd);
        break;
    case ControlKind::CheckBox: {
        ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + std::max(0.0f, (size.y - ImGui::GetFrameHeight()) / 2)));
        // ImGui toggles this copy, which is then dropped; the lasting change is the one
        // ClickDlgItem makes.
        bool checked = c->check == BST_CHECKED;
        if (ImGui::Checkbox(text.c_str(), &checked)) ClickDlgItem(c->dialog, c->tmpl.id);
        Hover(c->hwnd);
        break;
    }
    case ControlKind::Label: DrawLabel(c, p, size); break;
    case ControlKind::GroupBox: DrawGroupBox(c, p, size); break;
    case ControlKind::Tab: DrawTab(c, p, size); break;
    case ControlKind::ListView: DrawListView(c, p, size); break;
    case ControlKind::Trackbar: DrawTrackbar(c, p, size); break;
    }
    ImGui::EndDisabled();
    ImGui::PopID();
}

void DrawControls(DialogState* d, const ImVec2& origin) {
    // Group boxes first, so that the controls inside them are drawn over their frames.
    std::vector<Window*> controls = d->controls;
    // Works on a copy, so the dialog's own control order stays as it is; the stable partition also
    // keeps that order within both groups.
    std::stable_partition(controls.begin(), controls.end(), [](Window* w) {
        ControlState* c = FindControl(w);
        return c && c->tmpl.kind == ControlKind::GroupBox;
    });
    for (Window* control : controls) {
        ControlState* c = FindControl(control);
        if (c && control->IsVisible()) DrawControl(c, origin);
    }
}

// The tooltip of the control under the pointer, once it rested there long enough and
// until its time to show is over.
void DrawToolTip(DialogState* d) {
    // FindControl answers null when nothing is hovered or the window is no longer a control.
    ControlState* c = FindControl(g_hovered);
    if (!c || !c->enabled) return;
    // The tool may belong to the dialog that holds the control (a page) or to this one.
    for (ToolTipState* tips : ToolTipsOf(c->dialog)) {
        for (auto& [control, text] : tips->tools) {
            if (control != g_hovered || text.empty()) continue;
            // Unsigned subtraction stays right when the tick counter wraps.
            uint32_t shown = TickCount() - g_tipSince;
            if (shown < kTooltipDelayMs) {
                // Nothing is drawn yet, but frames have to go on or the delay would pass unnoticed
                // under a resting pointer.
                g_tipWaits = true;
                return;
            }
            // Leaves g_tipWaits false, so an expired tip asks for no more frames. An autoPopMs of
            // 0 or less never expires.
            if (tips->autoPopMs > 0 && shown >= kTooltipDelayMs + static_cast<uint32_t>(tips->autoPopMs)) return;
            g_tipWaits = true;
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(tips->maxWidth > 0 ? static_cast<float>(tips->maxWidth) : 0.0f);
            ImGui::TextUnformatted(DisplayText(text).c_str());
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
            return;
        }
    }
    (void)d;
}

// The keys a dialog answers: Enter presses the default button, Escape cancels.
void HandleKeys(DialogState* d) {
    // Child windows count as well, so the keys still work while a list inside the dialog has the
    // focus.
    if (!ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)) return;
    Window* dialog = d->hwnd;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        // Key repeat is off, so a held Escape sends one cancel. The message is deferred because
        // the procedure must not run inside the frame, where it could destroy what is being drawn.
        Defer([dialog] { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
               ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false)) {
        for (Window* control : d->controls) {
            ControlState* c = FindControl(control);
            if (c && c->tmpl.kind == ControlKind::DefPushButton) {
                // Returns even if the button is disabled: ClickDlgItem then does nothing, and
                // Enter does not fall through to IDOK. Only the dialog's own controls are
                // searched, not those of its pages.
                ClickDlgItem(dialog, c->tmpl.id);
                return;
            }
        }
        Defer([dialog] { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
    }
}

// Keeps two positions in step: the window's client rectangle, which the program may change, and
// the ImGui window, which the player may drag. placedX and placedY hold the last position both
// agreed on.
void DrawDialog(DialogState* d, Window* main, bool active, bool takeFocus, bool inert) {
    Point client = d->hwnd->ClientToScreen({0, 0});
    Point mainClient = main->ClientToScreen({0, 0});
    float titleHeight = ImGui::GetFrameHeight();
    Rect r = d->hwnd->ChildRect();
    // The picture includes the menu band above the main client area, and an ImGui window starts at
    // its title bar. A client offset of (100, 80) with a band of 20 and a title of 19 gives (100,
    // 81).
    ImVec2 pos(static_cast<float>(client.x - mainClient.x), static_cast<float>(client.y - mainClient.y + main->MenuBandHeight()) - titleHeight);
    // Sets the position only when the program moved the dialog; doing so in each frame would undo
    // the player's dragging.
    if (!d->placed || pos.x != d->placedX || pos.y != d->placedY) {
        ImGui::SetNextWindowPos(pos);
        d->placed = true;
        d->placedX = pos.x;
        d->placedY = pos.y;
    }
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(r.Width()), static_cast<float>(r.Height()) + titleHeight));
    if (takeFocus) ImGui::SetNextWindowFocus();
    // ImGui takes the id from "###" onwards, so a changed caption keeps the same window and equal
    // captions do not collide.
    std::string name = DisplayText(d->tmpl.caption) + "###dialog" + std::to_string(reinterpret_cast<uintptr_t>(d->hwnd));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    // A dialog below the newest modal one (the owner of a message box) takes no input.
    if (inert) flags |= ImGuiWindowFlags_NoInputs;
    // Without padding the control coordinates start exactly at the client corner.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    bool open = true;
    if (ImGui::Begin(name.c_str(), &open, flags)) {
        ImVec2 now = ImGui::GetWindowPos();
        if (now.x != d->placedX || now.y != d->placedY) {
            // The player moved the dialog: its client rectangle follows.
            int dx = static_cast<int>(now.x - d->placedX), dy = static_cast<int>(now.y - d->placedY);
            d->hwnd->SetChildRect({r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
            d->placedX += static_cast<float>(dx);
            d->placedY += static_cast<float>(dy);
        }
        ImGui::PushID(d->hwnd);
        // Uses the position read in this frame, so the controls do not lag behind a dragged
        // window.
        DrawControls(d, ImVec2(now.x, now.y + titleHeight));
        ImGui::PopID();
        if (active) HandleKeys(d);
    }
    ImGui::End();
    ImGui::PopStyleVar();
    // ImGui clears `open` when the title bar's close button is clicked; the dialog only receives
    // SC_CLOSE and decides for itself what to do.
    if (!open) {
        Window* dialog = d->hwnd;
        Defer([dialog] { SendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); });
    }
}

// Hover state is rebuilt while the dialogs are drawn, so the comparison with the previous frame
// and the tooltip have to come last.
void DialogOverlay::DrawOverlay() {
    Window* main = Window::Main();
    if (!main) return;
    Window* previousHover = g_hovered;
    g_hovered = nullptr;
    g_tipWaits = false;
    std::vector<DialogState*> shown;
    for (DialogState* d : TopLevelDialogs())
        if (d->hwnd->IsVisible()) shown.push_back(d);
    DialogState* active = nullptr;
    // The last visible modal dialog in the list becomes the active one; it alone answers keys and
    // shows tooltips.
    for (DialogState* d : shown)
        if (d->modal) active = d;
    bool blockerFocused = false;
    if (active) {
        // A modal dialog keeps the picture and the menu band below it from the pointer.
        ImGuiIO& io = ImGui::GetIO();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        // An invisible window over the whole display, submitted before the dialogs.
        // NoBringToFrontOnFocus keeps it beneath them when it is clicked.
        ImGui::Begin("##modalblocker", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBackground);
        blockerFocused = ImGui::IsWindowFocused();
        ImGui::End();
    }
    for (DialogState* d : shown) {
        bool isActive = d == active;
        // Focus is taken on first showing, after a click on the blocker, or when no window has it.
        // Taking it in each frame would pull it away from a list's child window. `placed` must be
        // read before DrawDialog sets it.
        bool takeFocus = isActive && (!d->placed || blockerFocused || !ImGui::IsWindowFocused(ImGuiFocusedFlags_AnyWindow));
        // Dialogs are inert only while a modal one is shown; without one they all take the
        // pointer.
        DrawDialog(d, main, isActive, takeFocus, active && !isActive);
    }
    // Moving to another control restarts the delay; resting on the same one lets the time run on.
    if (g_hovered != previousHover) g_tipSince = TickCount();
    if (active) DrawToolTip(active);
}

}  // namespace

int TextWidth(const std::string& sjisText) {
    std::string text = DisplayText(sjisText);
    // Outside a frame the font can take the text's characters first; inside one, a
    // character it lacks makes the frame be laid out again once it has them.
    Screen* screen = Screen::Get();
    if (screen && ImGui::GetCurrentContext() && !ImGui::GetCurrentContext()->WithinFrameScope) screen->UpdateFont();
    // Measured without wrapping and rounded to the nearest pixel.
    if (ImFont* font = overlay_font::Font(); font && font->IsLoaded())
        return static_cast<int>(font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text.c_str()).x + 0.5f);
    // Without the overlay: 7 pixels a single-byte character, 14 a double-byte one.
    int width = 0;
    for (size_t i = 0; i < sjisText.size(); ++i) {
        // A lead byte at the very end of the string has no partner and counts as single. One ASCII
        // letter followed by one double-byte character gives 7 + 14 = 21.
        bool wide = IsSjisLeadByte(static_cast<unsigned char>(sjisText[i])) && i + 1 < sjisText.size();
        width += wide ? 14 : 7;
        if (wide) ++i;
    }
    return width;
}

// Sizes are rounded up, unlike in TextWidth, so that a box of the answered size holds the wrapped
// text.
void TextExtent(const std::string& sjisText, int wrapWidth, int* width, int* height) {
    std::string text = DisplayText(sjisText);
    Screen* screen = Screen::Get();
    if (screen && ImGui::GetCurrentContext() && !ImGui::GetCurrentContext()->WithinFrameScope) screen->UpdateFont();
    if (ImFont* font = overlay_font::Font(); font && font->IsLoaded()) {
        ImVec2 size = font->CalcTextSizeA(font->FontSize, FLT_MAX, static_cast<float>(wrapWidth), text.c_str());
        *width = static_cast<int>(std::ceil(size.x));
        *height = static_cast<int>(std::ceil(size.y));
        return;
    }
    // Without the overlay: each line as TextWidth measures it, 16 pixels high.
    *width = 0;
    *height = 0;
    size_t start = 0;
    for (;;) {
        size_t end = sjisText.find('\n', start);
        // Wrapped lines are counted by rounding up: a line of 250 at a wrap width of 100 gives
        // (250 + 99) / 100 = 3 rows, 48 pixels high and 100 wide. An empty line still takes one
        // row, also after a final newline.
        int line = TextWidth(sjisText.substr(start, end == std::string::npos ? std::string::npos : end - start));
        *width = std::max(*width, std::min(line, wrapWidth));
        *height += 16 * std::max(1, (line + wrapWidth - 1) / std::max(1, wrapWidth));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// May be called repeatedly: the overlay is added once per Screen, and again when a new Screen has
// replaced the old one.
void AttachOverlay() {
    Screen* screen = Screen::Get();
    if (!screen || screen == g_attachedTo) return;
    screen->AddOverlay(&g_overlay);
    g_attachedTo = screen;
}

// Does nothing while a top-level dialog remains. The overlay is removed only from the screen it
// was added to, and the remembered windows are forgotten.
void DetachOverlayIfUnused() {
    if (!TopLevelDialogs().empty()) return;
    if (Screen* screen = Screen::Get(); screen && screen == g_attachedTo) screen->RemoveOverlay(&g_overlay);
    g_attachedTo = nullptr;
    g_hovered = nullptr;
    g_cursorControl = nullptr;
    // Hands the cursor back to ImGui, since no later UpdateCursor may come to clear the flag.
    if (g_customCursor && ImGui::GetCurrentContext()) ImGui::GetIO().ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
    g_customCursor = false;
}

// Sets the hover without a drawn frame; the tooltip clock is not restarted.
void NoteHoveredControl(Window* control) { g_hovered = control; }

// Runs the dialog procedure through SendMessage, so it belongs between frames. The procedure is
// asked once per change of control, not per mouse movement.
void UpdateCursor() {
    Window* control = FindControl(g_hovered) ? g_hovered : nullptr;
    if (control == g_cursorControl) return;
    g_cursorControl = control;
    bool answered = false;
    if (ControlState* c = FindControl(control)) {
        // Clears the answer slot first, so that a result left from an earlier message is not taken
        // for this one.
        SetDialogMsgResult(c->dialog, 0);
        answered = SendMessage(c->dialog, WM_SETCURSOR, reinterpret_cast<uintptr_t>(control), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)) != 0;
    }
    // While the dialog shows a cursor of its own, ImGui leaves the cursor alone.
    if (ImGui::GetCurrentContext()) {
        ImGuiIO& io = ImGui::GetIO();
        if (answered)
            io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
        else
            io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
    }
    // Giving up a custom cursor needs a new frame, in which ImGui sets its own cursor again.
    if (!answered && g_customCursor) Redraw();
    g_customCursor = answered;
}

// Reflects the last drawn frame; true means another frame is needed even if the player does
// nothing.
bool DrawingWaitsOnTime() { return g_tipWaits; }

}  // namespace dialog_internal
}  // namespace plat
