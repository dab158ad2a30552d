#include "tools/tesker/hostlinkframe.h"

#include <cstdio>

#include "unit32/dictionary/traduit.h"

namespace {

struct EndCode {
  const char* code;
  const char16_t* text;
};
const EndCode kEndCodes[] = {
    {"00", FrenchText(u"Commande OK")},
    {"01", FrenchText(u"Exécution impossible en mode RUN")},
    {"02", FrenchText(u"Exécution impossible en mode MONITOR")},
    {"04", FrenchText(u"Adresse dépassée")},
    {"0B", FrenchText(u"Exécution impossible en mode STOP")},
    {"13", FrenchText(u"Erreur FCS")},
    {"14", FrenchText(u"Erreur format")},
    {"15", FrenchText(u"Erreur dans le numéro d'entrée")},
    {"16", FrenchText(u"Commande inexistante")},
    {"18", FrenchText(u"Erreur de longueur de trame")},
    {"19", FrenchText(u"Exécution impossible")},
    {"23", FrenchText(u"Mémoire utilisateur protégée en écriture")},
    {"A3", FrenchText(u"Arrêt suite à une erreur FCS dans les données de transmission")},
    {"A4", FrenchText(u"Arrêt suite à une erreur format dans les données de transmission")},
    {"A5", FrenchText(u"Arrêt suite à une erreur de numéro d'entrée dans les données de transmission")},
    {"A8", FrenchText(u"Arrêt suite à une erreur de longueur de trame dans les données de transmission")},
};

// The leading decimal digits of text as a number (0 without any).
long DecimalValue(const std::string& text) {
  long value = 0;
  for (size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

HostLinkAnswer Bad() { return {BadAnswerText(), true}; }

}  // namespace

std::string HostLinkFcs(const std::string& bytes) {
  unsigned char x = 0;
  for (char c : bytes) x ^= static_cast<unsigned char>(c);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", x);
  return hex;
}

std::string PadNumber(const std::string& text) {
  return text.empty() || text.size() >= 4 ? text : std::string(4 - text.size(), '0') + text;
}

std::string HostLinkFrame(const std::string& unit, const std::string& command) {
  const std::string body = "@" + (unit.size() == 1 ? "0" + unit : unit) + command;
  return body + HostLinkFcs(body) + "*\r";
}

const char16_t* EndCodeText(const std::string& endCode) {
  for (const EndCode& e : kEndCodes)
    if (endCode == e.code) return e.text;
  return FrenchText(u"Autres");
}

const char16_t* BadAnswerText() { return EndCodeText("A3"); }

HostLinkAnswer ReadHostLinkAnswer(const std::string& answer, const std::string& frame) {
  // "@", unit, header, end code, FCS, "*", CR: 11 characters at least.
  const size_t L = answer.size();
  if (L < 11 || answer[0] != '@' || answer[L - 2] != '*' || answer[L - 1] != '\r') return Bad();
  if (answer.substr(L - 4, 2) != HostLinkFcs(answer.substr(0, L - 4))) return Bad();
  // Another unit's answer, or one to another command, says nothing of this one.
  if (frame.size() < 5 || answer.compare(1, 4, frame, 1, 4) != 0) return {EndCodeText(""), true};
  // A test answer echoes the text sent, with no end code; one that does not carries the PLC's end code.
  if (answer.compare(3, 2, "TS") == 0) {
    const std::string echo = answer.substr(5, L - 9), sent = frame.substr(5, frame.size() - 9);
    if (echo == sent) return {EndCodeText("00"), false};
    return {EndCodeText(echo.size() == 2 && echo != "00" ? echo : ""), true};
  }
  const std::string endCode = answer.substr(5, 2);
  HostLinkAnswer a{EndCodeText(endCode), endCode != "00"};
  if (endCode != "00" || answer[3] != 'R') return a;
  // The data: the last word, or for "RG" the four flags after the end code, last flag first.
  if (L < 15) return Bad();
  a.hasValue = true;
  a.preset = answer[4] == '#';
  if (answer.compare(3, 2, "RG") == 0) a.value = DecimalValue({answer[10], answer[9], answer[8], answer[7]});
  else a.value = DecimalValue(answer.substr(L - 8, 4));
  return a;
}
