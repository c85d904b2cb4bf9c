// The real terminal: ncursesw for the screen and the keyboard.
//
// The backend keeps its own copy of the frame on the terminal and draws only
// the cells that changed.  Waiting for a key blocks in ppoll() on standard
// input, so MORVA sleeps while the user thinks.  The signals whose default
// action ends the process are blocked except inside that ppoll(), where they
// interrupt the wait; the handler only records the signal and readKey
// restores the terminal and ends the run.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include "terminal/curses_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "text/cp437.h"
#include "text/exit_status.h"
#include "console/keys.h"
#include "text/standard_output.h"
#include "text/visible_text.h"
#include "terminal/terminal_check.h"

namespace morva {

namespace {

// The one piece of process-wide state: the last terminating signal caught.
volatile std::sig_atomic_t gCaughtSignal = 0;

extern "C" void recordSignal(int signalNumber) { gCaughtSignal = signalNumber; }

// Every signal whose default action ends the process, except SIGXFSZ, which
// is ignored so that a write beyond the file-size limit fails instead.
// SIGQUIT is sent on once the terminal is restored, so that it still dumps
// core where core dumps are enabled.
struct EndSignal {
  int number;
  bool dumpsCore;
};
constexpr EndSignal kEndSignals[] = {
    {SIGHUP, false},  {SIGINT, false},  {SIGQUIT, true},  {SIGTERM, false},
    {SIGUSR1, false}, {SIGUSR2, false}, {SIGALRM, false}, {SIGPIPE, false},
    {SIGXCPU, false}, {SIGVTALRM, false}, {SIGPROF, false},
};
constexpr int kEscDelayMs = 25;
constexpr wint_t kCtrlC = 3;
constexpr int kResizeRequestWaitMs = 300;
constexpr int kMaxIdleWakeups = 1000;
constexpr int64_t kQuickLookIntervalMs = 1;  // readKey(0) asks the terminal at most this often

bool codesetIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr) return false;
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

// The user's locale; when its characters are not UTF-8, a UTF-8 character
// type, since the code page 437 glyphs need it.  False when none exists.
bool chooseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (codesetIsUtf8()) return true;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && codesetIsUtf8()) return true;
  }
  return false;
}

// A stand-in for a glyph when the terminal cannot get UTF-8.
char asciiGlyph(uint8_t code) {
  if (code >= 32 && code <= 126) return static_cast<char>(code);
  switch (code) {
    case 219: return '#';
    case 178: return '#';
    case 177: return '%';
    case 176: return ':';
    case 227: return 'p';
    case 0: return ' ';
    case 255: return ' ';
    default: return '?';
  }
}

bool terminalSize(int& rows, int& columns) {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  rows = ws.ws_row;
  columns = ws.ws_col;
  return true;
}

void writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

int64_t monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

class CursesBackend : public Backend {
 public:
  CursesBackend() : utf8_(chooseUtf8Locale()) {}
  ~CursesBackend() override { endScreen(); }

  void enterScreenMode() override;
  void present(const Page& page, int cursorRow, int cursorColumn) override;
  std::string readKey(int timeoutMs) override;
  int64_t nowMs() override { return monotonicMs(); }
  void writePlain(const std::string& text) override { std::fputs(plainText(text).c_str(), stdout); }
  [[noreturn]] void stop(const std::string& message, int status) override;
  void readCtrlCAsEsc() override;

 private:
  enum class Wait { Input, Timeout, Interrupted, HangUp };

  void installSignalHandlers();
  void askForSize();
  void setUpColours();
  void endScreen();
  std::string plainText(const std::string& text) const;

  void drawCell(int index, const Cell& cell);
  void redrawAll();
  bool tooSmall() const { return LINES < kRows || COLS < kColumns; }
  void waitForSize();
  // The question before Esc leaves unsaved work at the too-small notice;
  // true for a second Esc.
  bool askedToLeave();
  void handleResize();
  // Blocks for the next character or key code from curses (the notice and
  // the question read them raw); what wget_wch gave, never ERR.
  int waitChar(wint_t& ch);
  // A character from curses that is the key Esc: Esc on its own (not the
  // start of a control sequence), or Ctrl-C once it is read as Esc.
  bool isEscChar(wint_t ch);

  // Stops the run when a signal came.
  void checkSignal();
  // Blocks up to timeoutMs (negative: no limit) for input on standard input;
  // the end signals are let through only here.
  Wait waitInput(int timeoutMs);
  // A key curses already has, decoded: nullopt when there is none, "" when
  // the input means nothing to MORVA.
  std::optional<std::string> nextKey();
  // After an Esc from curses: true when it began a control sequence that
  // curses does not know, which is then read to its end and dropped; false
  // for Esc pressed on its own.
  bool dropUnknownSequence();

  const bool utf8_;
  bool active_ = false;
  bool signalsInstalled_ = false;
  bool ctrlCIsEsc_ = false;
  sigset_t waitMask_{};  // the mask during ppoll: the end signals unblocked
  attr_t bold_[16]{};
  short pair_[16]{};
  Page frame_{};            // what the terminal shows (or would, once large enough)
  bool haveFrame_ = false;  // frame_ holds a page given to present
  bool frameOnScreen_ = false;  // the terminal shows frame_ exactly
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  int idleWakeups_ = 0;  // waits that reported input without a key since the last key
  int64_t lastQuickLookMs_ = -1000;  // when readKey(0) last asked the terminal
};

void CursesBackend::installSignalHandlers() {
  if (signalsInstalled_) return;
  struct sigaction action {};
  action.sa_handler = recordSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a signal must end a wait
  sigset_t block;
  sigemptyset(&block);
  for (const EndSignal& s : kEndSignals) {
    struct sigaction previous {};
    sigaction(s.number, nullptr, &previous);
    // A signal ignored by whoever started MORVA (nohup) stays ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    sigaction(s.number, &action, nullptr);
    sigaddset(&block, s.number);
  }
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &block, &previous);
  waitMask_ = previous;
  for (const EndSignal& s : kEndSignals) sigdelset(&waitMask_, s.number);
  signalsInstalled_ = true;
}

// Asks an xterm-like terminal to become 80x50 and gives it a moment to do so.
void CursesBackend::askForSize() {
  int rows = 0;
  int columns = 0;
  if (!terminalSize(rows, columns) || (rows >= kRows && columns >= kColumns)) return;
  writeAll(STDOUT_FILENO, "\x1b[8;" + std::to_string(kRows) + ";" + std::to_string(kColumns) + "t");
  const int64_t deadline = monotonicMs() + kResizeRequestWaitMs;
  while (monotonicMs() < deadline) {
    if (terminalSize(rows, columns) && rows >= kRows && columns >= kColumns) return;
    timespec pause{0, 20 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

void CursesBackend::setUpColours() {
  const bool colours = has_colors() && start_color() == OK;
  for (int cga = 0; cga < 16; ++cga) {
    pair_[cga] = 0;
    bold_[cga] = cga >= 8 ? A_BOLD : A_NORMAL;
    if (!colours || COLOR_PAIRS <= 16) continue;
    const TerminalColour tc = terminalColour(cga, COLORS);
    const short pair = static_cast<short>(cga + 1);
    if (init_pair(pair, static_cast<short>(tc.colour), COLOR_BLACK) == OK) {
      pair_[cga] = pair;
      bold_[cga] = tc.bold ? A_BOLD : A_NORMAL;
    }
  }
  // Blank cells and everything beyond the 80x50 page: black.
  cchar_t blank;
  const wchar_t space[2] = {L' ', L'\0'};
  setcchar(&blank, space, A_NORMAL, pair_[7], nullptr);
  wbkgrndset(stdscr, &blank);
}

// Before curses has changed anything on the terminal.
[[noreturn]] void refuseTerminal(const char* term, const std::string& reason) {
  // TERM comes from the environment as it stands: shown, never obeyed.
  std::fprintf(stderr, "morva: cannot use the terminal (TERM=%s)%s%s\n", visibleText(term ? term : "").c_str(),
               reason.empty() ? "" : ": ", visibleText(reason).c_str());
  std::exit(kExitNoTerminal);
}

void CursesBackend::enterScreenMode() {
  if (active_) return;
  installSignalHandlers();
  const char* term = std::getenv("TERM");
  const std::string shortcoming = terminalShortcoming(term);
  if (!shortcoming.empty()) refuseTerminal(term, shortcoming);
  askForSize();
  if (newterm(nullptr, stdout, stdin) == nullptr) refuseTerminal(term, "");
  active_ = true;
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  wtimeout(stdscr, 0);
  set_escdelay(kEscDelayMs);
  // Home and End as the common terminals send them, where terminfo has
  // other strings for those keys; the arrows in both cursor modes, since keys
  // typed before curses switched the keypad mode come in the other one.
  const std::pair<const char*, int> extra[] = {
      {"\x1b[H", KEY_HOME}, {"\x1bOH", KEY_HOME}, {"\x1b[1~", KEY_HOME}, {"\x1b[7~", KEY_HOME},
      {"\x1b[F", KEY_END},  {"\x1bOF", KEY_END},  {"\x1b[4~", KEY_END},  {"\x1b[8~", KEY_END},
      {"\x1b[A", KEY_UP},   {"\x1bOA", KEY_UP},   {"\x1b[B", KEY_DOWN}, {"\x1bOB", KEY_DOWN},
      {"\x1b[C", KEY_RIGHT}, {"\x1bOC", KEY_RIGHT}, {"\x1b[D", KEY_LEFT}, {"\x1bOD", KEY_LEFT},
  };
  for (const auto& [sequence, code] : extra) {
    if (key_defined(sequence) == 0) define_key(sequence, code);
  }
  curs_set(1);
  setUpColours();
  erase();
  refresh();
  if (tooSmall()) waitForSize();
}

std::string CursesBackend::plainText(const std::string& text) const {
  if (utf8_) return cp437TextToUtf8(text);
  std::string out;
  for (unsigned char byte : text) out += byte == '\n' ? '\n' : asciiGlyph(byte);
  return out;
}

void CursesBackend::drawCell(int index, const Cell& cell) {
  const int colour = cell.colour & 15;
  cchar_t cc;
  wchar_t text[2] = {L' ', L'\0'};
  text[0] = utf8_ ? static_cast<wchar_t>(cp437ToUnicode(cell.glyph))
                  : static_cast<wchar_t>(asciiGlyph(cell.glyph));
  setcchar(&cc, text, bold_[colour], pair_[colour], nullptr);
  // add_wchnstr neither moves the cursor nor scrolls, also in the last cell.
  mvadd_wchnstr(index / kColumns, index % kColumns, &cc, 1);
}

void CursesBackend::present(const Page& page, int cursorRow, int cursorColumn) {
  if (!active_) return;
  cursorRow_ = cursorRow;
  cursorColumn_ = cursorColumn;
  if (tooSmall()) {
    frame_ = page;
    haveFrame_ = true;
    frameOnScreen_ = false;
    return;
  }
  for (int i = 0; i < kRows * kColumns; ++i) {
    if (!frameOnScreen_ || !(page[i] == frame_[i])) drawCell(i, page[i]);
  }
  frame_ = page;
  haveFrame_ = true;
  frameOnScreen_ = true;
  move(cursorRow - 1, cursorColumn - 1);
  refresh();
}

void CursesBackend::redrawAll() {
  erase();
  frameOnScreen_ = false;
  if (haveFrame_) {
    const Page page = frame_;
    present(page, cursorRow_, cursorColumn_);
  } else {
    refresh();
  }
}

// Shows the notice of a too small terminal until the terminal is large
// enough.  Esc ends the run; other keys are dropped.
void CursesBackend::waitForSize() {
  while (tooSmall()) {
    erase();
    const std::string lines[] = {
        "MORVA needs a terminal of at least " + std::to_string(kColumns) + " columns by " +
            std::to_string(kRows) + " rows.",
        "This one has " + std::to_string(COLS) + " columns by " + std::to_string(LINES) + " rows.",
        "Please enlarge it, or press Esc to quit.",
    };
    for (int row = 0; row < 3 && row < LINES; ++row) mvaddnstr(row, 0, lines[row].c_str(), COLS);
    refresh();
    bool resized = false;
    while (!resized) {
      wint_t ch = 0;
      const int got = waitChar(ch);
      if (got == KEY_CODE_YES && ch == KEY_RESIZE) {
        resized = true;
      } else if (got == OK && isEscChar(ch)) {
        if (!unsavedWork || !unsavedWork() || askedToLeave()) {
          stop("MORVA needs a terminal of at least " + std::to_string(kColumns) + "x" + std::to_string(kRows) +
                   " (this one is " + std::to_string(COLS) + "x" + std::to_string(LINES) + ").",
               kExitNoTerminal);
        }
        resized = true;  // the notice again
      }
    }
  }
  redrawAll();
}

bool CursesBackend::askedToLeave() {
  const int row = LINES > 4 ? 4 : LINES - 1;
  mvaddnstr(row, 0, kUnsavedWorkQuestion, COLS);
  clrtoeol();
  refresh();
  wint_t ch = 0;
  const int got = waitChar(ch);
  return got == OK && isEscChar(ch);  // any other key (a resize too) stays
}

bool CursesBackend::isEscChar(wint_t ch) {
  if (ch == kCtrlC) return ctrlCIsEsc_;
  return ch == 27 && !dropUnknownSequence();
}

void CursesBackend::readCtrlCAsEsc() {
  ctrlCIsEsc_ = true;
  if (!active_) return;
  // The terminal's interrupt character off: Ctrl-C comes as its code 3.
  // Curses keeps the mode as its own (restored after Ctrl-Z), and endwin
  // gives the terminal back the mode it had before.
  termios mode{};
  if (tcgetattr(STDIN_FILENO, &mode) != 0) return;
  mode.c_cc[VINTR] = _POSIX_VDISABLE;
  tcsetattr(STDIN_FILENO, TCSANOW, &mode);
  def_prog_mode();
}

int CursesBackend::waitChar(wint_t& ch) {
  for (;;) {
    checkSignal();
    const int got = wget_wch(stdscr, &ch);
    if (got != ERR) {
      idleWakeups_ = 0;
      return got;
    }
    if (waitInput(-1) == Wait::HangUp) stop("", kExitSignalBase + SIGHUP);
  }
}

void CursesBackend::handleResize() {
  if (tooSmall()) {
    waitForSize();
  } else {
    redrawAll();
  }
}

void CursesBackend::checkSignal() {
  const int caught = gCaughtSignal;
  if (caught == 0) return;
  for (const EndSignal& s : kEndSignals) {
    if (s.number != caught || !s.dumpsCore) continue;
    endScreen();
    std::fflush(stdout);
    std::fflush(stderr);
    // The default action again, and the signal let through: it ends the
    // process as if MORVA had never caught it.
    std::signal(caught, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, caught);
    std::raise(caught);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
  }
  stop("", kExitSignalBase + caught);
}

CursesBackend::Wait CursesBackend::waitInput(int timeoutMs) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  timespec limit{};
  const timespec* limitPointer = nullptr;
  if (timeoutMs >= 0) {
    limit.tv_sec = timeoutMs / 1000;
    limit.tv_nsec = static_cast<long>(timeoutMs % 1000) * 1000000L;
    limitPointer = &limit;
  }
  const int ready = ppoll(&fd, 1, limitPointer, &waitMask_);
  if (ready < 0) return Wait::Interrupted;
  if (ready == 0) return Wait::Timeout;
  if ((fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return Wait::HangUp;
  // Input that never turns into a key (end of file): the terminal is gone.
  if (++idleWakeups_ > kMaxIdleWakeups) return Wait::HangUp;
  return Wait::Input;
}

std::optional<std::string> CursesBackend::nextKey() {
  wint_t ch = 0;
  const int got = wget_wch(stdscr, &ch);
  if (got == ERR) return std::nullopt;
  idleWakeups_ = 0;
  if (got == KEY_CODE_YES) {
    switch (ch) {
      case KEY_UP: return kKeyUp;
      case KEY_DOWN: return kKeyDown;
      case KEY_LEFT: return kKeyLeft;
      case KEY_RIGHT: return kKeyRight;
      case KEY_PPAGE:
      case KEY_A3: return kKeyPageUp;
      case KEY_NPAGE:
      case KEY_C3: return kKeyPageDown;
      case KEY_HOME:
      case KEY_A1:
      case KEY_FIND: return kKeyHome;
      case KEY_END:
      case KEY_C1:
      case KEY_SELECT: return kKeyEnd;
      case KEY_ENTER: return kKeyEnter;
      case KEY_BACKSPACE: return kKeyBackspace;
      case KEY_DC: return kKeyDelete;
      case KEY_RESIZE: handleResize(); return std::string();
      default: return std::string();
    }
  }
  switch (ch) {
    case L'\r':
    case L'\n': return kKeyEnter;
    case 8:
    case 127: return kKeyBackspace;
    case 27: return dropUnknownSequence() ? std::string() : kKeyEsc;
    case kCtrlC: return ctrlCIsEsc_ ? kKeyEsc : std::string();
    default: break;
  }
  return typedCharacterKey(static_cast<char32_t>(ch));
}

bool CursesBackend::dropUnknownSequence() {
  // Curses has waited the Esc delay for the rest of a key it knows, so what
  // belongs to the sequence has come; a sequence split by a slow line gets
  // the same delay for each further character.
  std::u32string tail;
  EscapeTail state = EscapeTail::kPartial;
  wtimeout(stdscr, kEscDelayMs);
  while (state == EscapeTail::kPartial) {
    wint_t ch = 0;
    const int got = wget_wch(stdscr, &ch);
    if (got == ERR) break;
    if (got == KEY_CODE_YES) {
      ungetch(static_cast<int>(ch));  // a key curses knows: it stays for the next read
      break;
    }
    tail += static_cast<char32_t>(ch);
    state = escapeTail(tail);
    if (state == EscapeTail::kNone) unget_wch(static_cast<wchar_t>(ch));
  }
  wtimeout(stdscr, 0);
  return !tail.empty() && state != EscapeTail::kNone;
}

void CursesBackend::endScreen() {
  if (!active_) return;
  active_ = false;
  endwin();
}

void CursesBackend::stop(const std::string& message, int status) {
  endScreen();
  if (!message.empty()) {
    std::FILE* out = status == kExitOk ? stdout : stderr;
    std::fflush(stdout);
    std::fputs(plainText(message).c_str(), out);
    std::fputc('\n', out);
  }
  std::exit(statusAfterOutput("morva", status));
}

std::string CursesBackend::readKey(int timeoutMs) {
  if (timeoutMs == 0) {
    // The tracer looks for Esc after every instruction; asking the terminal
    // once a millisecond is quick enough for a person and keeps tracing fast.
    checkSignal();
    const int64_t now = monotonicMs();
    if (now - lastQuickLookMs_ < kQuickLookIntervalMs) return std::string();
    lastQuickLookMs_ = now;
    if (!active_) return std::string();
    while (std::optional<std::string> key = nextKey()) {
      if (!key->empty()) return *key;
    }
    return std::string();
  }
  const int64_t deadline = timeoutMs > 0 ? monotonicMs() + timeoutMs : 0;
  for (;;) {
    checkSignal();
    if (!active_) return std::string();
    if (std::optional<std::string> key = nextKey()) {
      if (!key->empty()) return *key;
      continue;  // input that means nothing here: look again
    }
    int wait = -1;
    if (timeoutMs > 0) {
      const int64_t left = deadline - monotonicMs();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    const Wait result = waitInput(wait);
    if (result == Wait::HangUp) stop("", kExitSignalBase + SIGHUP);
    if (result == Wait::Timeout) {
      checkSignal();
      return std::string();
    }
  }
}

}  // namespace

EscapeTail escapeTail(std::u32string_view tail) {
  if (tail.empty()) return EscapeTail::kPartial;
  const char32_t introducer = tail[0];
  if (introducer == U'O') return tail.size() >= 2 ? EscapeTail::kWhole : EscapeTail::kPartial;
  if (introducer != U'[') return EscapeTail::kNone;
  // CSI: parameter bytes $30-$3F and intermediate bytes $20-$2F, then one
  // final byte; anything else also ends it.
  for (char32_t ch : tail.substr(1)) {
    if (ch < 0x20 || ch > 0x3f) return EscapeTail::kWhole;
  }
  return EscapeTail::kPartial;
}

TerminalColour terminalColour(int cga, int terminalColours) {
  // CGA 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey;
  // curses counts red as 1 and blue as 4.
  static constexpr int kCgaToCurses[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int base = kCgaToCurses[cga & 7];
  const bool bright = (cga & 8) != 0;
  if (!bright) return {base, false};
  if (terminalColours >= 16) return {base + 8, false};
  return {base, true};
}

std::unique_ptr<Backend> makeCursesBackend() { return std::make_unique<CursesBackend>(); }

}  // namespace morva
