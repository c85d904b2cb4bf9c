#include "trace/builtin_labels.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <utility>

#include "trace/labels.h"
#include "trace/rom_routines.h"

namespace morva {

// Names of the C64's I/O registers, BASIC ROM routines and system
// variables beside those of the ROM routines' table (the KERNAL's jump
// table and the BASIC routines the machine carries out), which come first.
constexpr BuiltinLabel kOtherLabels[480] = {
    // VIC-II registers
    {"vSprite0X", "D000"}, {"vSprite0Y", "D001"}, {"vSprite1X", "D002"}, {"vSprite1Y", "D003"},
    {"vSprite2X", "D004"}, {"vSprite2Y", "D005"}, {"vSprite3X", "D006"}, {"vSprite3Y", "D007"},
    {"vSprite4X", "D008"}, {"vSprite4Y", "D009"}, {"vSprite5X", "D00A"}, {"vSprite5Y", "D00B"},
    {"vSprite6X", "D00C"}, {"vSprite6Y", "D00D"}, {"vSprite7X", "D00E"}, {"vSprite7Y", "D00F"},
    {"vSpriteXMSB", "D010"}, {"vRaster", "D012"}, {"vLightPenX", "D013"}, {"vLightPenY", "D014"},
    {"vSprEnable", "D015"}, {"vSprExpandY", "D017"}, {"vMemControl", "D018"}, {"vIRQFlags", "D019"},
    {"vIRQMasks", "D01A"}, {"vSprPriority", "D01B"}, {"vSprMCM", "D01C"}, {"vSprExpandX", "D01D"},
    {"vSprSprColl", "D01E"}, {"vSprBackColl", "D01F"}, {"vBorderCol", "D020"},
    {"vBackgCol0", "D021"}, {"vBackgCol1", "D022"}, {"vBackgCol2", "D023"}, {"vBackgCol3", "D024"},
    {"vSprMCMCol0", "D025"}, {"vSprMCMCol1", "D026"}, {"vSpr0Col", "D027"}, {"vSpr1Col", "D028"},
    {"vSpr2Col", "D029"}, {"vSpr3Col", "D02A"}, {"vSpr4Col", "D02B"}, {"vSpr5Col", "D02C"},
    {"vSpr6Col", "D02D"}, {"vSpr7Col", "D02E"},
    // SID registers
    {"sVoc1FreqLo", "D400"}, {"sVoc1FreqHi", "D401"}, {"sVoc1PWidthLo", "D402"},
    {"sVoc1PWidthHi", "D403"}, {"sVoc1Control", "D404"}, {"sVoc1AttDec", "D405"},
    {"sVoc1SusRel", "D406"}, {"sVoc2FreqLo", "D407"}, {"sVoc2FreqHi", "D408"},
    {"sVoc2PWidthLo", "D409"}, {"sVoc2PWidthHi", "D40A"}, {"sVoc2Control", "D40B"},
    {"sVoc2AttDec", "D40C"}, {"sVoc2SusRel", "D40D"}, {"sVoc3FreqLo", "D40E"},
    {"sVoc3FreqHi", "D40F"}, {"sVoc3PWidthLo", "D410"}, {"sVoc3PWidthHi", "D411"},
    {"sVoc3Control", "D412"}, {"sVoc3AttDec", "D413"}, {"sVoc3SusRel", "D414"},
    {"sFiltFreqLo", "D415"}, {"sFiltFreqHi", "D416"}, {"sFiltControl", "D417"},
    {"sFiltMode", "D418"}, {"sADC1", "D419"}, {"sADC2", "D41A"}, {"sRandom", "D41B"},
    {"sVoc3Output", "D41C"},
    // BASIC interpreter in ROM
    {"bRESTART", "A000"}, {"bSTMDSP", "A00C"}, {"bFUNDSP", "A052"}, {"bOPTAB", "A080"},
    {"bRESLST", "A09E"}, {"bMSCLST", "A129"}, {"bOPLIST", "A140"}, {"bFUNLST", "A14D"},
    {"bERRTAB", "A19E"}, {"bERRPTR", "A328"}, {"bOKK", "A364"}, {"bFNDFOR", "A38A"},
    {"bBLTU", "A3B8"}, {"bGETSTK", "A3FB"}, {"bREASON", "A408"}, {"bOMERR", "A435"},
    {"bERROR", "A437"}, {"bERRFIN", "A469"},
    {"bMAIN1", "A49C"}, {"bINSLIN", "A4A2"}, {"bINLIN", "A560"},
    {"bCRUNCH", "A579"}, {"bFNDLIN", "A613"}, {"bSCRTCH", "A642"},
    {"bLIST", "A69C"}, {"bQPLOP", "A717"}, {"bFOR", "A742"},
    {"bCKEOL", "A7C4"}, {"bGONE", "A7E1"}, {"bGONE3", "A7ED"},
    {"bRESTOR", "A81D"}, {"bSTOP", "A82C"}, {"bCONT", "A857"}, {"bGOSUB", "A883"},
    {"bRETURN", "A8D2"}, {"bDATA", "A8F8"}, {"bDATAN", "A906"}, {"bIF", "A928"},
    {"bREM", "A93B"}, {"bONGOTO", "A8A0"}, {"bLINGET", "A96B"}, {"bLET", "A9A5"},
    {"bPUTINT", "A9C4"}, {"bPTFLPT", "A9D6"}, {"bPUTSTR", "A9D9"}, {"bPUTTIM", "A9E3"},
    {"bGETSPT", "AA2C"}, {"bPRINTN", "AA80"}, {"bCMD", "AA86"}, {"bSTRDON", "AA9A"},
    {"bPRINT", "AAA0"}, {"bVAROP", "AAB8"}, {"bSTREND", "AACA"}, {"bCRDO", "AAD7"},
    {"bCOMPRT", "AAE8"}, {"bOUTSPC", "AB3B"}, {"bDOAGIN", "AB4D"},
    {"bGET", "AB7B"}, {"bINPUTN", "ABA5"}, {"bINPUT", "ABBF"}, {"bBUFFUL", "ABEA"},
    {"bQINLIN", "ABF9"}, {"bREAD", "AC06"}, {"bRGDET", "AC35"}, {"bEXINT", "ACFC"},
    {"bNEXT", "AD1E"}, {"bDONEXT", "AD61"}, {"bFRMNUM", "AD8A"}, {"bFRMEVL", "AD9E"},
    {"bEVAL", "AE83"}, {"bPIVAL", "AEA8"}, {"bQDOT", "AEAD"}, {"bOARCHK", "AEF1"},
    {"bCHK)", "AEF7"}, {"bCHK(", "AEFA"}, {"bCHKCMA", "AEFD"}, {"bSYNERR", "AF08"},
    {"bDOMIN", "AF0D"}, {"bRSVVAR", "AF14"}, {"bISVAR", "AF28"}, {"bTISASC", "AF48"},
    {"bISFUN", "AFA7"}, {"bSTRFUN", "AFB1"}, {"bNUMFUN", "AFD1"}, {"bOROP", "AFE6"},
    {"bDOREL", "B016"}, {"bNUMREL", "B01B"}, {"bSTRREL", "B02E"}, {"bDIM", "B07E"},
    {"bPTRGET", "B08B"}, {"bORDVAR", "B0E7"}, {"bISLETC", "B113"}, {"bNOTFNS", "B11D"},
    {"bNOTEVL", "B128"}, {"bARYGET", "B194"}, {"bN32768", "B1A5"}, {"bFACINX", "B1AA"},
    {"bINTIDX", "B1B2"}, {"bAYINT", "B1BF"}, {"bISARY", "B1D1"}, {"bFNDARY", "B218"},
    {"bBSERR", "B245"}, {"bIQERR", "B248"}, {"bRAERR", "B24D"}, {"bNOTFDD", "B261"},
    {"bINLPN2", "B30E"}, {"bUMULT", "B34C"}, {"bFRE", "B37D"}, {"bGIVAYF", "B391"},
    {"bPOS", "B39E"}, {"bERRDIR", "B3A6"}, {"bUFERR", "B3AC"}, {"bGETFNM", "B3E1"},
    {"bFNDOER", "B3F4"}, {"bSTRD", "B465"}, {"bSTRLIT", "B487"}, {"bPUTNW1", "B4D5"},
    {"bGETSPA", "B4F4"}, {"bGARBAG", "B526"}, {"bDVARS", "B5BD"}, {"bGRBPAS", "B606"},
    {"bCAT", "B63D"}, {"bMOVINS", "B67A"}, {"bFRESTR", "B6A3"}, {"bFREFAC", "B6DB"},
    {"bCHRD", "B6EC"}, {"bLEFTD", "B700"}, {"bRIGHTD", "B72C"}, {"bMIDD", "B737"},
    {"bPREAM", "B761"}, {"bLEN", "B77C"}, {"bLEN1", "B782"}, {"bASC", "B78B"}, {"bGTBYTC", "B79B"},
    {"bVAL", "B7AD"}, {"bSTRVAL", "B7B5"}, {"bGETNUM", "B7EB"}, {"bGETADR", "B7F7"},
    {"bPEEK", "B80D"}, {"bPOKE", "B824"}, {"bWAIT", "B82D"}, {"bFADDH", "B849"}, {"bFSUB", "B850"},
    {"bFADD5", "B862"}, {"bFADD", "B867"}, {"bNEGFAC", "B947"}, {"bOVERR", "B97E"},
    {"bMULSHF", "B983"}, {"bFPTABL", "B9BC"}, {"bLOG", "B9EA"}, {"bFMULT", "BA28"},
    {"bMULPLY", "BA59"}, {"bCONUPK", "BA8C"}, {"bMULDIV", "BAB7"}, {"bMLDVEX", "BAD4"},
    {"bMUL10", "BAE2"}, {"bTENC", "BAF9"}, {"bDIV10", "BAFE"}, {"bFDIV", "BB07"},
    {"bFDIVT", "BB0F"}, {"bMOVFM", "BBA2"}, {"bMOV2F", "BBC7"}, {"bMOVFA", "BBFC"},
    {"bMOVAF", "BC0C"}, {"bROUND", "BC1B"}, {"bSIGN", "BC2B"}, {"bSGN", "BC39"}, {"bABS", "BC58"},
    {"bFCOMP", "BC5B"}, {"bQINT", "BC9B"}, {"bINT", "BCCC"}, {"bFIN", "BCF3"}, {"bN0999", "BDB3"},
    {"bINPRT", "BDC2"}, {"bFOUT", "BDDD"}, {"bFOUTIM", "BE68"}, {"bFHALF", "BF11"},
    {"bSQR", "BF71"}, {"bFPWRT", "BF7B"}, {"bNEGOP", "BFB4"}, {"bLOGEB2", "BFBF"}, {"bEXP", "BFED"},
    {"bPOLYX", "E043"}, {"bRMULC", "E08D"}, {"bRND", "E097"}, {"bBIOERR", "E0F9"},
    {"bCHOUT", "E10C"}, {"bCHIN", "E112"}, {"bCKOUT", "E118"}, {"bCKIN", "E11E"},
    {"bGETIN", "E124"}, {"bSYS", "E12A"}, {"bSAVET", "E156"}, {"bVERFYT", "E165"},
    {"bOPENT", "E1BE"}, {"bCLOSET", "E1C7"}, {"bSLPARA", "E1D4"}, {"bCOMBYT", "E200"},
    {"bDEFLT", "E206"}, {"bCMMERR", "E20E"}, {"bOCPARA", "E219"}, {"bCOS", "E264"},
    {"bSIN", "E26B"}, {"bTAN", "E2B4"}, {"bPI2", "E2E0"}, {"bATN", "E30E"}, {"bATNCON", "E33E"},
    // zero page
    {"zD6510", "0000"}, {"zR6510", "0001"}, {"zADRAY1", "0003"}, {"zADRAY2", "0005"},
    {"zCHARAC", "0007"}, {"zENDCHR", "0008"}, {"zINTEGR", "0007"}, {"zTRMPOS", "0009"},
    {"zVERCK", "000A"}, {"zCOUNT", "000B"}, {"zDIMFLG", "000C"}, {"zVALTYP", "000D"},
    {"zINTFLG", "000E"}, {"zGARBFL", "000F"}, {"zSUBFLG", "0011"}, {"zTANSGN", "0012"},
    {"zCHANNL", "001E"}, {"zLINNUM", "0014"}, {"zTEMPPT", "0016"}, {"zLASTPT", "0017"},
    {"zTEMPST", "0019"}, {"zINDEX", "0022"}, {"zINDEX2", "0024"}, {"zRESHO", "0026"},
    {"zTXTTAB", "002B"}, {"zVARTAB", "002D"}, {"zARYTAB", "002F"}, {"zSTREND", "0031"},
    {"zFRETOP", "0033"}, {"zFRESPC", "0035"}, {"zMEMSIZ", "0037"}, {"zCURLIN", "0039"},
    {"zOLDLIN", "003B"}, {"zOLDTXT", "003D"}, {"zDATLIN", "003F"}, {"zDATPTR", "0041"},
    {"zINPPTR", "0041"}, {"zVARNAM", "0045"}, {"zVARPNT", "0047"}, {"zFORPNT", "0049"},
    {"zVARTXT", "004B"}, {"zOPMASK", "004D"}, {"zTEMPF3", "004E"}, {"zFOUR6", "0053"},
    {"zJMPER", "0054"}, {"zTEMPF1", "0057"}, {"zTEMPF2", "005C"}, {"zFACEXP", "0061"},
    {"zFACHO", "0062"}, {"zFACSGN", "0066"}, {"zSGNFLG", "0067"}, {"zBITS", "0068"},
    {"zARGEXP", "0069"}, {"zARGHO", "006A"}, {"zARGSGN", "006E"}, {"zARISGN", "006F"},
    {"zFACOV", "0070"}, {"zFBUFPT", "0071"}, {"zCHRGET", "0073"}, {"zCHRGOT", "0079"},
    {"zTXTPTR", "007A"}, {"zRNDX", "008B"}, {"zSTATUS", "0090"}, {"zSTKEY", "0091"},
    {"zSVXT", "0092"}, {"zVERCKK", "0093"}, {"zC3PO", "0094"}, {"zBSOUR", "0095"},
    {"zSYNO", "0096"}, {"zTEMPX", "0097"}, {"zLDTND", "0098"}, {"zDFLTN", "0099"},
    {"zDFLTO", "009A"}, {"zPRTY", "009B"}, {"zDPSW", "009C"}, {"zNSGFLG", "009D"},
    {"zPTR1", "009E"}, {"zPTR2", "009F"}, {"zTIME", "00A0"}, {"zTSFCNT", "00A3"},
    {"zTBTCNT", "00A4"}, {"zCNTDN", "00A5"}, {"zBUFPNT", "00A6"}, {"zINBIT", "00A7"},
    {"zBITC1", "00A8"}, {"zRINONE", "00A9"}, {"zRIDATA", "00AA"}, {"zRIPRTY", "00AB"},
    {"zSAL", "00AC"}, {"zEAL", "00AE"}, {"zCMPO", "00B0"}, {"zTAPE1", "00B2"}, {"zBITTS", "00B4"},
    {"zNXTBIT", "00B5"}, {"zRODATA", "00B6"}, {"zFNLEN", "00B7"}, {"zLA", "00B8"}, {"zSA", "00B9"},
    {"zFA", "00BA"}, {"zFNADR", "00BB"}, {"zROPRTY", "00BD"}, {"zFSBLK", "00BE"}, {"zMYCH", "00BF"},
    {"zCAS1", "00C0"}, {"zSTAL", "00C1"}, {"zMEMUSS", "00C3"}, {"zLSTX", "00C5"}, {"zNDX", "00C6"},
    {"zRVS", "00C7"}, {"zINDX", "00C8"}, {"zLXSP", "00C9"}, {"zSFDX", "00CB"}, {"zBLNSW", "00CC"},
    {"zBLNCT", "00CD"}, {"zGDBLN", "00CE"}, {"zBLNON", "00CF"}, {"zCRSW", "00D0"}, {"zPNT", "00D1"},
    {"zPNTR", "00D3"}, {"zQTSW", "00D4"}, {"zLNMX", "00D5"}, {"zTBLX", "00D6"}, {"zSCHAR", "00D7"},
    {"zINSRT", "00D8"}, {"zLDTB1", "00D9"}, {"zUSER", "00F3"}, {"zKEYTAB", "00F5"},
    {"zRIBUF", "00F7"}, {"zROBUF", "00F9"}, {"zFREKXP", "00FB"}, {"zASCWRK", "00FF"},
    // pages 1 to 7
    {"lSTACK", "0100"}, {"lBUF", "0200"}, {"lLAT", "0259"}, {"lFAT", "0263"}, {"lSAT", "026D"},
    {"lKEYD", "0277"}, {"lMEMSTR", "0281"}, {"lMEMSIZ", "0283"}, {"lTIMOUT", "0285"},
    {"lCOLOR", "0286"}, {"lGDCOL", "0287"}, {"lHIBASE", "0288"}, {"lXMAX", "0289"},
    {"lRPTFLG", "028A"}, {"lKOUNT", "028B"}, {"lDELAY", "028C"}, {"lSHFLAG", "028D"},
    {"lLSTSHF", "028E"}, {"lKEYLOG", "028F"}, {"lMODE", "0291"}, {"lAUTODN", "0292"},
    {"lM51CTR", "0293"}, {"lM51CDR", "0294"}, {"lM51AJB", "0295"}, {"lRSSTAT", "0297"},
    {"lBITNUM", "0298"}, {"lBAUDOF", "0299"}, {"lRIDBE", "029B"}, {"lRIDBS", "029C"},
    {"lRODBS", "029D"}, {"lRODBE", "029E"}, {"lIRQTMP", "029F"}, {"lENABL", "02A1"},
    {"lTODSNS", "02A2"}, {"lTRDTMP", "02A3"}, {"lTD1IRQ", "02A4"}, {"lTLNIDX", "02A5"},
    {"lTVSFLG", "02A6"}, {"lIERROR", "0300"}, {"lIMAIN", "0302"}, {"lICRNCH", "0304"},
    {"lIQPLOP", "0306"}, {"lIGONE", "0308"}, {"lIEVAL", "030A"}, {"lSAREG", "030C"},
    {"lSXREG", "030D"}, {"lSYREG", "030E"}, {"lUSRPOK", "0310"}, {"lUSRADD", "0311"},
    {"lCINV", "0314"}, {"lCNBINV", "0316"}, {"lNMINV", "0318"}, {"lIOPEN", "031A"},
    {"lICLOSE", "031C"}, {"lICHKIN", "031E"}, {"lICKOUT", "0320"}, {"lICLRCH", "0322"},
    {"lIBASIN", "0324"}, {"lIBSOUT", "0326"}, {"lISTOP", "0328"}, {"lIGETIN", "032A"},
    {"lICLALL", "032C"}, {"lUSRCMD", "032E"}, {"lILOAD", "0330"}, {"lISAVE", "0332"},
    {"lTBUFFR", "033C"}, {"lVICSCN", "0400"}, {"lSPNTRN", "07F8"},
};

namespace {

// The built-in label of a ROM routine's row.
constexpr BuiltinLabel labelOf(const RomCall& call) {
  BuiltinLabel label{};
  for (size_t k = 0; k < call.name.size(); ++k) label.name[k] = call.name[k];
  for (int k = 0; k < 4; ++k) label.address[k] = "0123456789ABCDEF"[(call.address >> (12 - 4 * k)) & 0xF];
  return label;
}

}  // namespace

// In the order they are loaded, group by group (the first letter of the
// name: the KERNAL, the VIC-II, the SID, BASIC, the zero page, low memory),
// the ROM routines' names first in each.  $A8A0 keeps bGOTO (it appears
// twice, as do $0007 and $0041; the first name of each stays).
constexpr std::array<BuiltinLabel, 528> kBuiltinLabels = [] {
  std::array<BuiltinLabel, 528> labels{};
  size_t n = 0;
  for (const char group : std::string_view("kvsbzl")) {
    for (const RomCall& call : kRomCalls) {
      if (call.builtinLabel && call.name[0] == group) labels[n++] = labelOf(call);
    }
    for (const BuiltinLabel& label : kOtherLabels) {
      if (label.name[0] == group) labels[n++] = label;
    }
  }
  if (n != labels.size()) throw "a built-in label outside the groups";  // stops the compiler
  return labels;
}();

namespace {

constexpr int32_t hexDigits(const char* digits) {
  int32_t value = 0;
  for (const char* p = digits; *p != '\0'; ++p) {
    const char ch = *p;
    value = value * 16 + (ch <= '9' ? ch - '0' : ch <= 'F' ? ch - 'A' + 10 : ch - 'a' + 10);
  }
  return value;
}

// The records loadBuiltinLabels leaves in an empty table, made when the
// program is compiled: in address order, the first name of an address.
struct BuiltinRecords {
  std::array<LabelRecord, std::size(kBuiltinLabels)> records{};
  size_t count = 0;
};

constexpr BuiltinRecords builtinRecords() {
  std::array<std::pair<int32_t, size_t>, std::size(kBuiltinLabels)> order{};  // address, place in the list
  for (size_t i = 0; i < order.size(); ++i) order[i] = {hexDigits(kBuiltinLabels[i].address), i};
  std::sort(order.begin(), order.end());
  BuiltinRecords out;
  for (const auto& [address, place] : order) {
    if (out.count > 0 && out.records[out.count - 1].address == address) continue;
    LabelRecord& record = out.records[out.count++];
    record.address = address;
    record.name.fill(' ');
    for (size_t k = 0; kBuiltinLabels[place].name[k] != '\0' && k < record.name.size(); ++k) {
      record.name[k] = kBuiltinLabels[place].name[k];
    }
  }
  return out;
}

constexpr BuiltinRecords kBuiltinRecords = builtinRecords();

}  // namespace

void loadBuiltinLabels(Workspace& ws) {
  if (labelCount(ws.program.labels) == 0) {
    std::copy_n(kBuiltinRecords.records.begin(), kBuiltinRecords.count, ws.program.labels.records.begin());
    ws.program.labels.count = static_cast<int32_t>(kBuiltinRecords.count);
    return;
  }
  for (const BuiltinLabel& label : kBuiltinLabels) {
    addLabel(ws.program.labels, parseHex4(label.address), label.name);
  }
}

std::span<const LabelRecord> builtinLabelRecords() {
  return std::span<const LabelRecord>(kBuiltinRecords.records.data(), kBuiltinRecords.count);
}

}  // namespace morva
