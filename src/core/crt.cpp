/*
 * Turns the bytes of a CRT file into a Cartridge, and lets a user pick one of its chips and take
 * it out as a program file. Reading goes front to back: signature, header, then packet after
 * packet, and a length is checked against the bytes before it is used to reach further. The first
 * thing that does not fit ends the read with a reason and no chips, while header fields already
 * read stay set. The list, the prompt and the answer check share one numbering, from 1 in file
 * order. Finding the start vectors is separate and works on a ROM image alone.
 */
#include "core/crt.h"

#include <algorithm>

#include "text/hex.h"
#include "core/disk_pick.h"

namespace morva {

namespace {

// The three blanks at the end belong to the signature and bring its 13 characters to 16.
constexpr char kSignature[] = "C64 CARTRIDGE   ";
constexpr size_t kSignatureLength = 16;
// The smallest header accepted. A longer one is allowed: the packets start where the header's own
// length field says.
constexpr size_t kHeaderSize = 0x40;
// Where the header keeps its fields (the numbers are big-endian).
constexpr size_t kHeaderLengthAt = 0x10;
constexpr size_t kHardwareAt = 0x16;
constexpr size_t kExromAt = 0x18;
constexpr size_t kGameAt = 0x19;
constexpr size_t kNameAt = 0x20;
constexpr size_t kNameLength = 32;

constexpr char kChipSignature[] = "CHIP";
// A packet's length counts these 16 bytes too, so an 8 KiB image makes a packet of 8208 bytes.
constexpr size_t kChipHeaderSize = 0x10;
// Where a CHIP packet keeps its fields, from the packet's start.
constexpr size_t kPacketLengthAt = 0x04;
constexpr size_t kChipTypeAt = 0x08;
constexpr size_t kBankAt = 0x0A;
constexpr size_t kLoadAddressAt = 0x0C;
constexpr size_t kImageSizeAt = 0x0E;

// The hardware types by number, as the CRT format numbers them.
constexpr const char* kTypeNames[] = {
    "Normal cartridge", "Action Replay", "KCS Power Cartridge", "Final Cartridge III", "Simons' BASIC",
    "Ocean type 1", "Expert Cartridge", "Fun Play, Power Play", "Super Games", "Atomic Power",
    "Epyx Fastload", "Westermann Learning", "Rex Utility", "Final Cartridge I", "Magic Formel",
    "C64 Game System, System 3", "WarpSpeed", "Dinamic", "Zaxxon, Super Zaxxon (Sega)",
    "Magic Desk, Domark, HES Australia", "Super Snapshot V5", "Comal-80", "Structured BASIC", "Ross",
    "Dela EP64", "Dela EP7x8", "Dela EP256", "Rex EP256", "Mikro Assembler", "Final Cartridge Plus",
    "Action Replay 4", "Stardos", "EasyFlash", "EasyFlash Xbank", "Capture", "Action Replay 3",
    "Retro Replay", "MMC64", "MMC Replay", "IDE64", "Super Snapshot V4", "IEEE-488", "Game Killer",
    "Prophet64", "EXOS", "Freeze Frame", "Freeze Machine", "Snapshot64", "Super Explode V5.0",
    "Magic Voice", "Action Replay 2", "MACH 5", "Diashow-Maker", "Pagefox", "Kingsoft", "Silverrock 128K",
    "Formel 64", "RGCD", "RR-Net MK3", "EasyCalc", "GMod2", "MAX Basic", "GMod3", "ZIPP-CODE 48",
    "Blackbox V8", "Blackbox V3", "Blackbox V4", "REX RAM-Floppy", "BIS-Plus", "SD-BOX", "MultiMAX",
    "Blackbox V9", "Lt. Kernal Host Adaptor", "RAMLink", "H.E.R.O.", "IEEE Flash! 64",
    "Turtle Graphics II", "Freeze Frame MK2",
};

// The chip types a CHIP packet names; a list row names all but ROM.
constexpr const char* kChipTypeNames[] = {"ROM", "RAM", "flash", "EEPROM"};

// What the EXROM and GAME lines make of the memory map at power-on.
struct LineMode {
  bool exrom;
  bool game;
  const char* text;
};
// All four pairs of the two flags must stay here: cartridgeListRows uses the row it finds without
// checking that there is one.
constexpr LineMode kLineModes[] = {
    {false, true, "8 KiB game mode"},
    {false, false, "16 KiB game mode"},
    {true, false, "Ultimax mode"},
    {true, true, "no ROM at power-on"},
};

// The caller must have checked that the bytes exist. The cast keeps a byte of $80 or more from
// being sign-extended where char is signed; the bytes $00 $00 $20 $10 give 8208.
uint32_t bigEndian(const std::string& bytes, size_t at, size_t length) {
  uint32_t value = 0;
  for (size_t i = 0; i < length; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

std::string hexOffset(size_t offset) {
  std::string text;
  // The body runs once even for 0, giving "$0"; digits are put in front from the lowest up, so 64
  // becomes "$40" with no leading zeros.
  do {
    text.insert(text.begin(), hexDigit(static_cast<int32_t>(offset & 0x0F)));
    offset >>= 4;
  } while (offset != 0);
  return "$" + text;
}

// The header's name: ASCII up to its first zero byte, anything else as "?".
std::string headerName(const std::string& bytes) {
  // A name that fills all 32 bytes needs no zero after it. Blanks at the end are dropped after the
  // loop, for names padded that way.
  std::string name;
  for (size_t i = kNameAt; i < kNameAt + kNameLength; ++i) {
    const auto ch = static_cast<uint8_t>(bytes[i]);
    if (ch == 0) break;
    name.push_back(ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '?');
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Reads the CHIP packets from `at` to the end; the reason when one does not fit.
std::string readChips(const std::string& bytes, size_t at, std::vector<CartridgeChip>& chips) {
  // The order of the checks matters: the 16 header bytes must be there before a field is read, and
  // the packet must hold its image and lie within the file before the image is copied.
  while (at < bytes.size()) {
    const std::string which = "chip " + std::to_string(chips.size() + 1) + " at offset " + hexOffset(at);
    if (bytes.size() - at < kChipHeaderSize) return which + " is cut short (" + std::to_string(bytes.size() - at) + " bytes left)";
    if (bytes.compare(at, 4, kChipSignature) != 0) return "no CHIP packet at offset " + hexOffset(at);
    const uint32_t packet = bigEndian(bytes, at + kPacketLengthAt, 4);
    const uint32_t size = bigEndian(bytes, at + kImageSizeAt, 2);
    // Also keeps the loop moving: a packet that passes is at least 16 bytes long, so a length of 0
    // cannot hold `at` in place.
    if (packet < kChipHeaderSize + size) {
      return which + ": its packet length " + std::to_string(packet) + " is too short for its " +
             std::to_string(size) + "-byte image";
    }
    // Compared with what is left instead of adding to `at`, so a huge length cannot wrap the sum
    // round.
    if (packet > bytes.size() - at) {
      return which + ": its packet of " + std::to_string(packet) + " bytes runs past the file's end";
    }
    CartridgeChip chip;
    chip.type = static_cast<uint16_t>(bigEndian(bytes, at + kChipTypeAt, 2));
    chip.bank = static_cast<uint16_t>(bigEndian(bytes, at + kBankAt, 2));
    chip.address = static_cast<uint16_t>(bigEndian(bytes, at + kLoadAddressAt, 2));
    // An image may end exactly at the top of memory: 8192 bytes at $E000 reach $10000 and pass.
    if (chip.address + size > 0x10000) {
      return which + ": its " + std::to_string(size) + " bytes at $" + hex4(static_cast<int32_t>(chip.address)) + " run past $FFFF";
    }
    chip.data = bytes.substr(at + kChipHeaderSize, size);
    chips.push_back(std::move(chip));
    // Steps by the packet's length, not the image's size, so spare bytes behind an image are
    // skipped.
    at += packet;
  }
  // Reached without a chip only when the header's length equals the file's size.
  if (chips.empty()) return "it holds no CHIP packet";
  return std::string();
}

// Whole KiB only: 8192 gives "8 KiB", while 1536 stays "1536 bytes" and 0 is "0 bytes".
std::string sizeText(size_t bytes) {
  if (bytes != 0 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

bool readCartridge(const std::string& bytes, Cartridge& cart) {
  // Clears what an earlier read left, so a false return leaves an empty cartridge with both lines
  // high.
  cart = Cartridge{};
  if (bytes.size() < kSignatureLength || bytes.compare(0, kSignatureLength, kSignature) != 0) return false;
  if (bytes.size() < kHeaderSize) {
    cart.damage = "its header is cut short (" + std::to_string(bytes.size()) + " bytes, 64 needed)";
    return true;
  }
  const uint32_t headerLength = bigEndian(bytes, kHeaderLengthAt, 4);
  if (headerLength < kHeaderSize || headerLength > bytes.size()) {
    cart.damage = "its header length " + std::to_string(headerLength) + " is not from 64 to the file's " +
                  std::to_string(bytes.size()) + " bytes";
    return true;
  }
  cart.hardware = static_cast<uint16_t>(bigEndian(bytes, kHardwareAt, 2));
  // Any byte but 0 counts as a high line.
  cart.exrom = bytes[kExromAt] != 0;
  cart.game = bytes[kGameAt] != 0;
  cart.name = headerName(bytes);
  // Collected apart from `cart`, so the chips read before a bad packet never reach the caller.
  std::vector<CartridgeChip> chips;
  cart.damage = readChips(bytes, headerLength, chips);
  if (cart.damage.empty()) cart.chips = std::move(chips);
  return true;
}

std::string cartridgeTypeName(uint16_t hardware) {
  // A type's number is its position in the table, so a name put in the middle would shift all that
  // follow.
  return hardware < std::size(kTypeNames) ? kTypeNames[hardware] : "unknown";
}

std::string cartridgeTypeText(uint16_t hardware) {
  return "type " + std::to_string(hardware) + " (" + cartridgeTypeName(hardware) + ")";
}

std::vector<std::string> cartridgeListRows(const Cartridge& cart) {
  const LineMode* mode =
      std::find_if(std::begin(kLineModes), std::end(kLineModes),
                   [&](const LineMode& m) { return m.exrom == cart.exrom && m.game == cart.game; });
  std::vector<std::string> rows;
  rows.push_back("  Cartridge \"" + cart.name + "\" " + cartridgeTypeText(cart.hardware) + ", " + mode->text);
  // The last number is the widest; with 10 chips or more the single digits get a blank behind
  // them, so the "bank" columns line up.
  const size_t numberWidth = std::to_string(cart.chips.size()).size();
  for (size_t i = 0; i < cart.chips.size(); ++i) {
    const CartridgeChip& chip = cart.chips[i];
    std::string number = std::to_string(i + 1);
    number.resize(numberWidth, ' ');
    std::string row = "  " + number + "  bank " + std::to_string(chip.bank) + " at $" + hex4(chip.address) + ", " +
                      sizeText(chip.data.size());
    if (chip.type != 0) {
      row += ", ";
      // Type 2 shows as "flash"; type 4, the first without a name, as "chip type 4".
      row += chip.type < std::size(kChipTypeNames) ? kChipTypeNames[chip.type] : "chip type " + std::to_string(chip.type);
    }
    rows.push_back(row);
  }
  return rows;
}

std::string cartridgeAnswerProblem(const Cartridge& cart, const std::string& answer, int& index) {
  const int number = listNumber(answer);
  // A refusal returns before `index` is written, so the caller's value stays as it was.
  if (number < 1 || static_cast<size_t>(number) > cart.chips.size()) {
    return "No chip " + answer + " in the cartridge: give a number from 1 to " + std::to_string(cart.chips.size());
  }
  index = number - 1;
  return std::string();
}

int askCartridgeChip(Console& con, const Cartridge& cart) {
  // The answer check is handed over as a callback, so the prompt accepts just what
  // cartridgeAnswerProblem accepts.
  return askListNumber(con, cartridgeListRows(cart), [&](const std::string& answer, int& index) {
    return cartridgeAnswerProblem(cart, answer, index);
  });
}

// A chip at $A000 gives $00 $A0 and then its data.
std::string chipProgramFile(const CartridgeChip& chip) {
  std::string file;
  file.push_back(static_cast<char>(chip.address & 0xFF));
  file.push_back(static_cast<char>(chip.address >> 8));
  return file + chip.data;
}

// Reads offsets 0 to 8 of `roml`. When neither mark is there, `cold` and `warm` keep their values
// but `kernalForm` is already set to false.
bool cbm80Vectors(const uint8_t* roml, StartVectors& vectors) {
  constexpr size_t kColdStart = 0;
  constexpr size_t kWarmStart = 2;
  constexpr size_t kMark = 4;
  // The letters here are the ASCII ones with the top bit set ($43 becomes $C3); the two digits are
  // the same in both forms.
  constexpr uint8_t kKernalMark[] = {0xC3, 0xC2, 0xCD, 0x38, 0x30};
  constexpr uint8_t kAsciiMark[] = {'C', 'B', 'M', '8', '0'};
  vectors.kernalForm = std::equal(std::begin(kKernalMark), std::end(kKernalMark), roml + kMark);
  if (!vectors.kernalForm && !std::equal(std::begin(kAsciiMark), std::end(kAsciiMark), roml + kMark)) return false;
  // Low byte first: $09 $80 gives $8009.
  vectors.cold = static_cast<uint16_t>(roml[kColdStart] | roml[kColdStart + 1] << 8);
  vectors.warm = static_cast<uint16_t>(roml[kWarmStart] | roml[kWarmStart + 1] << 8);
  return true;
}

}  // namespace morva
