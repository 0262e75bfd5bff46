// The transition effects 2..11: each reveals the new picture over rows 1..B of the
// display in its own order of copies, scrolls and shifts. Every step ends with a frame
// (console.Present()) so that a terminal shows the movement.
#include <algorithm>

#include "screens/show_screen.h"

namespace sky::screens {

namespace {

using console::Console;
using console::kColumns;

// The state of one effect run: the display, the pictures, and B.
struct Stage {
  Console& console;
  const Picture& fresh;
  const Picture& old;
  int B;

  console::Display& display() { return console.display(); }
  console::Clock& clock() { return console.clock(); }
  void Frame() { console.Present(); }

  // Copies new columns c1..c2 of rows r1..r2 to the same place on the display.
  void CopyNew(int r1, int c1, int r2, int c2) { CopyPictureRect(display(), fresh, Rect{r1, c1, r2, c2}); }
  // Copies new rows/columns of `from` to the display at (toRow, toColumn).
  void CopyNewTo(Rect from, int toRow, int toColumn) { CopyPictureRectTo(display(), fresh, from, toRow, toColumn); }
  void CopyOldTo(Rect from, int toRow, int toColumn) { CopyPictureRectTo(display(), old, from, toRow, toColumn); }
  void CopyNewWhole() { CopyNew(1, 1, B, kColumns); }
};

// 2: the old picture opens like two doors.
void Doors(Stage& s, ShowScreenState& state) {
  if (!state.doorsCalibration) state.doorsCalibration = CalibrateFineDelay(s.clock());
  for (int b = 40; b >= 2; --b) {
    FineDelay(s.clock(), b, *state.doorsCalibration);
    s.CopyOldTo(Rect{1, 42 - b, s.B, 40}, 1, 1);
    s.CopyOldTo(Rect{1, 41, s.B, b + 39}, 1, 82 - b);
    s.CopyNew(1, b, s.B, 81 - b);
    s.Frame();
  }
  s.CopyNewWhole();
  s.Frame();
}

// 3: dissolve in a diagonal pattern.
void Dissolve(Stage& s) {
  for (int p = 3; p >= 0; --p) {
    for (int g = 1; g <= s.B; g += 4) {
      for (int q = 3; q >= 0; --q) {
        const int r = g + q;
        if (r > s.B) continue;
        for (int c = 1; c <= 77; c += 4) {
          int k = c + p + q;
          if (k > kColumns) k -= kColumns;
          s.CopyNew(r, k, r, k);
        }
      }
      s.Frame();
    }
  }
}

// 4: explosion from the centre of the rectangle.
void Explode(Stage& s, Rect rect) {
  const int a = rect.top + (rect.bottom - rect.top) / 2;
  const int c = rect.left + (rect.right - rect.left) / 2;
  const int d = std::min(150 / a, 480 / c);
  const std::uint32_t calibration = CalibrateFineDelay(s.clock());
  for (int e = c; e >= rect.left; e -= 2) {
    const int f = std::max((e * a) / c, rect.top);
    s.CopyNew(f, e, 2 * a - f, 2 * c - e);
    s.Frame();
    FineDelay(s.clock(), d, calibration);
  }
  s.CopyNew(rect.top, rect.left, rect.bottom, rect.right);
  s.Frame();
}

// 5: the new picture pushes the old one down.
void PushDown(Stage& s) {
  for (int b = 1; b <= s.B - 1; ++b) {
    ScrollDown(s.display(), Rect{b, 1, s.B, kColumns}, 1, 0);
    s.CopyNewTo(Rect{s.B - b + 1, 1, s.B, kColumns}, 1, 1);
    s.Frame();
    WaitTicks(s.clock(), 1);
  }
  s.CopyNewWhole();
  s.Frame();
}

// 6: the new picture pushes the old one right.
void PushRight(Stage& s) {
  for (int b = 1; b <= 79; b += 2) {
    ShiftRight(s.display(), Rect{1, b, s.B, kColumns}, 1, 0);
    s.CopyNewTo(Rect{1, 81 - b, s.B, kColumns}, 1, 1);
    s.Frame();
  }
  s.CopyNewWhole();
  s.Frame();
}

// 7: the new picture pushes the old one left.
void PushLeft(Stage& s) {
  for (int b = 77; b >= 1; b -= 2) {
    ShiftLeft(s.display(), Rect{1, 1, s.B, b + 2}, 1, 0);
    s.CopyNewTo(Rect{1, 1, s.B, 81 - b}, 1, b);
    s.Frame();
  }
}

// 8: the new picture pushes the old one up.
void PushUp(Stage& s) {
  for (int b = s.B; b >= 2; --b) {
    ScrollUp(s.display(), Rect{1, 1, b, kColumns}, 1, 0);
    s.CopyNewTo(Rect{1, 1, s.B - b + 1, kColumns}, b, 1);
    s.Frame();
    WaitTicks(s.clock(), 1);
  }
  s.CopyNewWhole();
  s.Frame();
}

// 9: the new picture squeezes the old one to the left.
void Squeeze(Stage& s, ShowScreenState& state) {
  if (!state.squeezeCalibration) state.squeezeCalibration = CalibrateFineDelay(s.clock());
  for (int b = 79; b >= 1; --b) {
    s.CopyOldTo(Rect{1, b + 1, s.B, b + 1}, 1, b);
    FineDelay(s.clock(), 9, *state.squeezeCalibration);
    if (b > 2) {
      const int n = std::min(std::max(81 - b, 1), 10);
      ShiftLeft(s.display(), Rect{1, std::max(1, b - n), s.B, b}, 2, 0);
    }
    s.CopyNew(1, b, s.B, b + 1);
    s.Frame();
  }
}

// 10: vertical blinds.
void Blinds(Stage& s) {
  for (int a = 0; a <= 9; ++a) {
    for (int start = 1; start <= 71; start += 10) s.CopyNew(1, start, s.B, start + a);
    s.Frame();
    WaitTicks(s.clock(), 1);
  }
}

// 11: the new picture slides in from the left.
void SlideIn(Stage& s) {
  for (int a = 2; a <= kColumns; a += 2) {
    s.CopyNewTo(Rect{1, 81 - a, s.B, kColumns}, 1, 1);
    s.Frame();
  }
}

}  // namespace

void RunEffect(Console& console, int effect, const Picture& newPicture, const Picture& oldPicture, Rect rect,
               ShowScreenState& state) {
  // ShowScreen passes only checked rectangles; anything else has nothing to reveal.
  if (rect.empty() || rect.top < 1 || rect.left < 1 || rect.right > kColumns) return;
  Stage s{console, newPicture, oldPicture, rect.bottom};
  switch (effect) {
    case 2: Doors(s, state); break;
    case 3: Dissolve(s); break;
    case 4: Explode(s, rect); break;
    case 5: PushDown(s); break;
    case 6: PushRight(s); break;
    case 7: PushLeft(s); break;
    case 8: PushUp(s); break;
    case 9: Squeeze(s, state); break;
    case 10: Blinds(s); break;
    case 11: SlideIn(s); break;
    default: break;
  }
}

}  // namespace sky::screens
