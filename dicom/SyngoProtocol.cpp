#include "dicom/SyngoProtocol.h"

#include "dicom/CsaHeader.h"
#include "dicom/NumberText.h"

namespace zel {
namespace {

std::string UpToNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// syngo MR 2004A writes the mode in hexadecimal only.
std::string NameSliceMode(const std::string& mode, bool syngo2004) {
  if (mode == "0x1" || (!syngo2004 && mode == "1")) return "ascending";
  if (mode == "0x2" || (!syngo2004 && mode == "2")) return "descending";
  if (mode == "0x4" || (!syngo2004 && mode == "4")) return "interleaved";
  return mode;
}

// The slice mode after "sSliceArray.ucMode" and its "=": syngo MR 2004A takes the three
// characters after the blanks, later releases the whole token after blanks and tabs.
std::string FindSliceMode(const std::string& text, bool syngo2004) {
  const std::string notFound = "not found";
  const std::string protocol = syngo2004 ? text : UpToNul(text);
  std::size_t key = protocol.find("sSliceArray.ucMode");
  if (key == std::string::npos) return notFound;
  std::size_t equals = protocol.find('=', key);
  if (equals == std::string::npos) return notFound;
  std::size_t value = protocol.find_first_not_of(syngo2004 ? " " : " \t", equals + 1);
  if (value == std::string::npos) return notFound;
  if (syngo2004) return NameSliceMode(protocol.substr(value, 3), true);
  std::size_t end = protocol.find_first_of(" \t\r\n\v\f", value);
  if (end == value) return notFound;
  return NameSliceMode(protocol.substr(value, end == std::string::npos ? std::string::npos : end - value), false);
}

// The token after "<key> =" at the start of a line of the protocol text; empty without one.
std::string FindProtocolValue(const std::string& protocol, const std::string& key) {
  for (std::size_t at = protocol.find(key); at != std::string::npos; at = protocol.find(key, at + 1)) {
    if (at > 0 && protocol[at - 1] != '\n') continue;
    std::size_t value = protocol.find_first_not_of(" \t", at + key.size());
    if (value == std::string::npos || protocol[value] != '=') continue;
    value = protocol.find_first_not_of(" \t", value + 1);
    if (value == std::string::npos) return std::string();
    const std::size_t end = protocol.find_first_of(" \t\r\n", value);
    return protocol.substr(value, end == std::string::npos ? std::string::npos : end - value);
  }
  return std::string();
}

int FindMultibandFactor(const std::string& protocol) {
  int32_t factor = 0;
  const bool cmrr = FindProtocolValue(protocol, "tSequenceFileName").find("cmrr_mbep2d") != std::string::npos;
  if (cmrr && ParseInt32(FindProtocolValue(protocol, "sWipMemBlock.alFree[13]"), factor) && factor > 0)
    return factor;
  factor = 0;
  if (ParseInt32(FindProtocolValue(protocol, "sSliceAcceleration.lMultiBandFactor"), factor) && factor > 0)
    return factor;
  return 0;
}

// A series header's element names end in a NUL.
bool FindSeriesItem(const std::string& header, const char* name, std::string& out) {
  return FindCsaElement(header, std::string(name) + '\0', out) == 1;
}

bool FindProtocolText(const std::string& header, bool syngo2004, std::string& protocol) {
  const bool found = FindSeriesItem(header, "MrProtocol", protocol);
  if (syngo2004) return found;
  // From VB13 on "MrProtocol" is present but empty.
  if (found && !UpToNul(protocol).empty()) return true;
  return FindSeriesItem(header, "MrPhoenixProtocol", protocol);
}

}  // namespace

SyngoProtocol ReadSyngoProtocol(const std::string* seriesHeader, const std::string& version) {
  SyngoProtocol facts;
  const bool syngo2004 = version.find("4VA") != std::string::npos;
  std::string protocol;
  facts.found = seriesHeader && FindProtocolText(*seriesHeader, syngo2004, protocol);
  if (!facts.found) return facts;
  facts.sliceMode = FindSliceMode(protocol, syngo2004);
  facts.reversedTiles = protocol.find("sSliceArray.ucImageNumbTra") != std::string::npos;
  facts.multibandFactor = FindMultibandFactor(UpToNul(protocol));
  return facts;
}

}  // namespace zel
