#include "core/workspace.h"

namespace morva {

const std::string& className(int code) {
  static const std::array<std::string, 16> names = [] {
    const char* full[16] = {"This is wrong!!!",
                            "BASIC",
                            "Asm",
                            "Sprite",
                            "Character",
                            "Multi-Color Sprite",
                            "Multi-Color Character",
                            "Hex Dump",
                            "ASCII Dump",
                            "Word Dump",
                            "32-Bit Dump",
                            "16-Bit Dump",
                            "8-Bit Dump",
                            "Hi-Res Screen Data",
                            "Multi-Color Hi-Res Screen Data",
                            "Unknown"};
    std::array<std::string, 16> out;
    for (int i = 0; i < 16; ++i) {
      std::string n = full[i];
      n.resize(kLabelNameLength, ' ');
      out[i] = n;
    }
    return out;
  }();
  return names[static_cast<unsigned>(code) & 15];
}

int32_t parseHex4(const std::string& text) {
  // The leading "1" guarantees that exactly four digits give 65536 + value.
  int64_t value = 1;
  for (char ch : text) {
    int digit;
    if (ch >= '0' && ch <= '9') {
      digit = ch - '0';
    } else if (ch >= 'a' && ch <= 'f') {
      digit = ch - 'a' + 10;
    } else if (ch >= 'A' && ch <= 'F') {
      digit = ch - 'A' + 10;
    } else {
      break;
    }
    value = value * 16 + digit;
    if (value > (int64_t{1} << 40)) break;  // eight or more digits: no caller relies on it
  }
  return static_cast<int32_t>(value - 65536);
}

bool askYesNo(Workspace& ws, const std::string& prompt) {
  Console& con = ws.console;
  con.write(prompt);
  for (;;) {
    const std::string key = con.waitKey();
    if (key == "y") {
      con.writeLine(" Y");
      return true;
    }
    if (key == "n") {
      con.writeLine(" N");
      return false;
    }
  }
}

void stopProgram(Workspace& ws, const std::string& message, int status) {
  ws.console.stop(message, status);
}

std::string upperCase(const std::string& text) {
  std::string out = text;
  for (char& ch : out) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return out;
}

std::string lowerCase(const std::string& text) {
  std::string out = text;
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

}  // namespace morva
