#include "browse/selection.h"

#include <string_view>
#include <utility>

#include "browse/prompt.h"
#include "render/line_map.h"
#include "render/page.h"
#include "render/step_back.h"

namespace morva {

namespace {

// The class menu of "c": each item's letter (its key), its name as the menu
// shows it (the hot letter in brackets) and the class it gives.
struct ClassMenuItem {
  char letter;
  std::string_view name;
  int byteClass;  // kMultiColourTwin: the twin of the selection's first class
};
constexpr int kMultiColourTwin = -2;

constexpr ClassMenuItem kClassMenu[] = {
    {'b', "[B]ASIC", kClassBasic},
    {'a', "[A]sm", kClassAsm},
    {'s', "[S]prite", kClassSprite},
    {'c', "[C]har", kClassCharacter},
    {'m', "[M]ultiColor", kMultiColourTwin},
    {'h', "[H]ex", kClassHexDump},
    {'w', "[W]ord", kClassWordDump},
    {'i', "ASC[I]I", kClassAsciiDump},
    {'r', "Hi-[R]es", kClassHiRes},
};

// Each single-colour class and its multicolour twin, which "m" switches
// between.
constexpr std::pair<ByteClass, ByteClass> kMultiColourTwins[] = {
    {kClassCharacter, kClassMultiCharacter},
    {kClassSprite, kClassMultiSprite},
    {kClassHiRes, kClassMultiHiRes},
};

// A page has at most 48 entries; more moves than this over separators can
// only mean a page that ends in one, where the cursor then steps back.
constexpr int kMaxSeparatorMoves = 100;

void redraw(Workspace& ws, BrowserState& state) { state.page = drawPage(ws, state.topAddress); }

int32_t lastEntry(const LineMap& lineMap) { return entryCount(lineMap) - 1; }

// Leaves the cursor on a row when the moves over separators gave up.
void settleOnRow(const LineMap& lineMap, RowCursor& cursor) {
  if (cursor.cursorEntry > lastEntry(lineMap)) cursor.cursorEntry = lastEntry(lineMap);
  while (cursor.cursorEntry > 0 && isSeparatorEntry(lineMap, cursor.cursorEntry)) --cursor.cursorEntry;
  if (cursor.cursorEntry < 0) cursor.cursorEntry = 0;
}

// The entry's address into the highlight of the phase.
void highlight(Workspace& ws, const BrowserState& state, const RowCursor& cursor) {
  const int32_t address = entryAddress(state.page.lineMap, cursor.cursorEntry);
  if (cursor.phase != CursorPhase::kEnd) ws.selectionStart = address;
  ws.selectionEnd = address;
}

// The first entry whose address is at least p; separators are passed over.
// When the page holds none, the last entry (the page does not move).
int32_t entryAtOrAfter(const LineMap& lineMap, int32_t p) {
  const int32_t n = entryCount(lineMap);
  for (int32_t i = 0; i < n; ++i) {
    if (!isSeparatorEntry(lineMap, i) && entryAddress(lineMap, i) >= p) return i;
  }
  return n - 1;
}

// Key "a" in the cursor: the typed address of the phase.  True when it was
// accepted and ends the cursor.
bool typedAddress(Workspace& ws, BrowserState& state, RowCursor& cursor) {
  switch (cursor.phase) {
    case CursorPhase::kStart: {
      const int32_t p = promptAddress(ws, "Start of selection: ");
      if (p == -1) return false;
      ws.selectionStart = ws.selectionEnd = p;
      if (p > state.page.nextPageAddress) {
        state.topAddress = p;
        redraw(ws, state);
      }
      cursor.cursorEntry = entryAtOrAfter(state.page.lineMap, p);
      return true;
    }
    case CursorPhase::kEnd: {
      const int32_t p = promptAddress(ws, "End of selection: ");
      if (p == -1) return false;
      ws.selectionEnd = p;
      if (p > state.page.nextPageAddress) state.topAddress = p;
      return true;
    }
    case CursorPhase::kSpawn: {
      const int32_t p = promptAddress(ws, "Start address of spawn: ");
      if (p == -1) return false;
      ws.selectionStart = ws.selectionEnd = p;
      state.topAddress = p;
      return true;
    }
  }
  return false;
}

// The address after the item on the cursor's row.
int32_t addressAfterCursorRow(const BrowserState& state, const RowCursor& cursor) {
  const LineMap& map = state.page.lineMap;
  const int32_t last = lastEntry(map);
  int32_t next = cursor.cursorEntry + 1;
  if (next <= last && isSeparatorEntry(map, next)) ++next;
  if (next <= last) return entryAddress(map, next);
  if (state.page.nextPageAddress != state.topAddress) return state.page.nextPageAddress;
  return entryAddress(map, cursor.cursorEntry) + state.page.lastRowLength;
}

void clearSelection(Workspace& ws) { ws.selectionStart = ws.selectionEnd = -1; }

}  // namespace

void cursorUp(Workspace& ws, BrowserState& state, RowCursor& cursor) {
  int moves = 0;
  do {
    --cursor.cursorEntry;
    if (cursor.cursorEntry < 0) {
      state.topAddress = stepBack(ws.program, state.topAddress);
      if (state.topAddress < ws.program.startAddress) state.topAddress = ws.program.startAddress;
      redraw(ws, state);
      cursor.cursorEntry = 0;
    }
  } while (isSeparatorEntry(state.page.lineMap, cursor.cursorEntry) && ++moves < kMaxSeparatorMoves);
  settleOnRow(state.page.lineMap, cursor);
}

void cursorDown(Workspace& ws, BrowserState& state, RowCursor& cursor, int margin) {
  int moves = 0;
  do {
    ++cursor.cursorEntry;
    if ((cursor.cursorEntry + 1 + margin) > entryCount(state.page.lineMap)) {
      state.topAddress = rowBelowTop(state);
      if (state.topAddress < ws.program.startAddress) state.topAddress = ws.program.startAddress;
      redraw(ws, state);
      cursor.cursorEntry = lastEntry(state.page.lineMap);
    }
  } while (isSeparatorEntry(state.page.lineMap, cursor.cursorEntry) && ++moves < kMaxSeparatorMoves);
  settleOnRow(state.page.lineMap, cursor);
}

bool runRowCursor(Workspace& ws, BrowserState& state, RowCursor& cursor) {
  const int margin = cursor.phase == CursorPhase::kEnd ? 1 : 0;
  cursor.typed = false;
  for (;;) {
    highlight(ws, state, cursor);
    redraw(ws, state);
    settleOnRow(state.page.lineMap, cursor);
    const std::string key = ws.console.waitKey();
    if (key == kKeyUp) {
      cursorUp(ws, state, cursor);
    } else if (key == kKeyDown) {
      cursorDown(ws, state, cursor, margin);
    } else if (key == "a") {
      if (typedAddress(ws, state, cursor)) {
        cursor.typed = true;
        return true;
      }
    } else if (key == kKeyEnter) {
      return true;
    } else if (key == kKeyEsc) {
      return false;
    }
  }
}

void selectRange(Workspace& ws, BrowserState& state) {
  RowCursor cursor;
  cursor.cursorEntry = 0;
  cursor.phase = CursorPhase::kStart;
  if (!runRowCursor(ws, state, cursor)) {
    clearSelection(ws);
    return;
  }

  cursor.phase = CursorPhase::kEnd;
  const bool entered = runRowCursor(ws, state, cursor);
  if (!entered || ws.selectionStart > ws.selectionEnd) {
    clearSelection(ws);
    return;
  }
  if (cursor.typed) return;  // a typed end is inclusive
  ws.selectionEnd = addressAfterCursorRow(state, cursor) - 1;
}

int classForKey(const std::string& key, ByteClass first) {
  for (const ClassMenuItem& item : kClassMenu) {
    if (key.size() != 1 || key[0] != item.letter) continue;
    if (item.byteClass != kMultiColourTwin) return item.byteClass;
    for (const auto& [single, multi] : kMultiColourTwins) {
      if (first == single) return multi;
      if (first == multi) return single;
    }
    return -1;
  }
  return -1;
}

void classifySelection(Workspace& ws) {
  Console& con = ws.console;
  con.locate(kPromptRow, 1);
  if (ws.selectionStart == -1 || ws.selectionEnd == -1) {
    showMessage(ws, "Mark a selection with 's' first");
    return;
  }
  std::string menu;
  for (const ClassMenuItem& item : kClassMenu) {
    if (!menu.empty()) menu += ' ';
    menu += item.name;
  }
  writeMenu(con, menu);

  const std::string key = con.waitKey();
  const int cls = classForKey(key, readClass(ws, ws.selectionStart));
  if (cls < 0) return;
  for (int64_t a = ws.selectionStart; a <= ws.selectionEnd; ++a) {
    setClass(ws, static_cast<int32_t>(a), cls);
  }
}

}  // namespace morva
