/*
 * Turns the cause of a failed open into one phrase for display. SerialCauseText chooses by cause,
 * passes a system error number to SystemErrorText and each refused setting to SettingText. The
 * French texts go to the dictionary with their %1 still unfilled, so the key does not vary with
 * the value.
 */
#include "unit32/serialtext/serialtext.h"

#include <cerrno>
#include <cstring>

#include "unit32/dictionary/traduit.h"

namespace {

using Failure = platform::SerialOpenFailure;

std::string SettingText(const platform::RefusedSetting& s) {
  switch (s.kind) {
    case platform::RefusedSetting::DataBits: return TranslateFilled("%1 bits de données", {s.value});
    case platform::RefusedSetting::Parity: return TranslateFilled("parité %1", {s.value});
    case platform::RefusedSetting::StopBits: return TranslateFilled("%1 bits de stop", {s.value});
    case platform::RefusedSetting::Speed: return TranslateFilled("vitesse %1", {s.value});
  }
  // A kind outside the four cases shows its bare value.
  return s.value;
}

// What the system answered: the usual answers in words of our own, any other with the system's.
std::string SystemErrorText(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return TranslateUtf8("périphérique absent");
    case EACCES:
    case EPERM: return TranslateUtf8("accès refusé");
    case EBUSY: return TranslateUtf8("périphérique occupé");
    case ENOTTY: return TranslateUtf8("pas un port série");
  }
  // An error without a phrase above still gives its reason, as strerror words it.
  return TranslateFilled("refusé par le système (%1)", {std::strerror(error)});
}

}  // namespace

std::string SerialCauseText(const Failure& failure) {
  switch (failure.cause) {
    case Failure::None: break;
    case Failure::PortOutOfRange: return TranslateFilled("le port \"%1\" n'est pas entre 1 et 16", {failure.detail});
    case Failure::ModeRefused: return TranslateFilled("mode \"%1\" refusé", {failure.detail});
    case Failure::AlreadyOpen: return TranslateFilled("%1 est déjà ouvert", {failure.detail});
    case Failure::DeviceRefused: return SystemErrorText(failure.error);
    case Failure::HeldElsewhere: return TranslateUtf8("tenu par un autre programme");
    case Failure::SettingsRefused: {
      // Without a list the longer phrase would end at its colon.
      if (failure.refused.empty()) return TranslateUtf8("réglages refusés");
      std::string settings;
      // The comma precedes each setting but the first: data bits 7 and speed 110 give "7 bits de
      // données, vitesse 110" before translation.
      for (const platform::RefusedSetting& s : failure.refused) settings += (settings.empty() ? "" : ", ") + SettingText(s);
      return TranslateFilled("réglages refusés : %1", {settings});
    }
    case Failure::SpeedNotSet: return TranslateFilled("la vitesse %1 ne peut pas être réglée", {failure.detail});
  }
  return "";
}
