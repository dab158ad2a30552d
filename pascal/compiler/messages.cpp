/*
 * Keeps the compiler's error texts in one table that starts out in French and can be switched to
 * the current language. The constant arrays hold the French originals, and a single table, created
 * on first use, holds the strings handed out. Loading the translations overwrites those strings
 * from the originals, so messages fetched before that point are French. Callers get references
 * into the table and often join a text to a name or character before reporting it.
 */
#include "pascal/compiler/messages.h"

#include <array>

#include "unit32/dictionary/traduit.h"

namespace {

// The position is the message number that callers pass, as in ErrorMessage(63) for an unclosed
// comment, so entries cannot be moved or removed. A text too many fails to compile, but one too
// few would leave a null pointer that the Table constructor cannot copy. Leading and trailing
// spaces matter: ParseVarRef appends number 38 directly to the unknown name.
constexpr const char* FrenchTexts[ErrorMessageCount] = {
    "[ Manquant",                                  // 0
    "Identificateur Inconnu",                      // 1
    "Point Manquant",                              // 2
    ": Non trouvé",                                // 3
    "; Manquant",                                  // 4
    ") Manquante",                                 // 5
    "Identificateur Manquant",                     // 6
    "= Manquant",                                  // 7
    " Non Autorisé",                               // 8
    " Déjà défini",                                // 9
    "Egal Non trouvé",                             // 10
    " Déjà défini en variable",                    // 11
    " Type déjà défini",                           // 12
    " Type Inconnu",                               // 13
    "Valeur numérique Manquante",                  // 14
    ". Manquant",                                  // 15
    "] Manquant",                                  // 16
    "Dimension incohérente",                       // 17
    "Of manquant",                                 // 18
    "Caractère Erroné",                            // 19
    " Déjà défini en Equivalence",                 // 20
    "Exit Non Autorisé",                           // 21
    " Existe en Var",                              // 22
    "Expression Numérique Manquante",              // 23
    "( Manquante",                                 // 24
    ":= Manquant",                                 // 25
    "Paramètre Manquant",                          // 26
    "Then Manquant",                               // 27
    "Do Manquant",                                 // 28
    "Until Manquant",                              // 29
    "Expression non Booléenne",                    // 30
    "End Manquant",                                // 31
    "Constante Entière Manquante",                 // 32
    "Begin Manquant",                              // 33
    "Erreur Compilation",                          // 34
    "Bit doit être entre 0 et 31",                 // 35
    "Type IntBool Non valide ici",                 // 36
    "Record Inconnu",                              // 37
    " Variable inconnue",                          // 38
    "Bit doit être entre 0 et 15",                 // 39
    "Affectation record Non traité",               // 40
    " Déjà Existante",                             // 41
    "Est un Mot Réservé",                          // 42
    "Type de Retour de Fonction Inconnu",          // 43
    "Nom de DLL Manquant",                         // 44
    "Nom procedure indéfini",                      // 45
    "Fonction ",                                   // 46
    " Non définie",                                // 47
    ".Kpu non trouvé",                             // 48
    " Déjà défini en Var",                         // 49
    "Read/Write Manquant",                         // 50
    "Equivalence ",                                // 51
    " Inexistante",                                // 52
    " N'est pas une Variable",                     // 53
    "Expression Manquante Avant ",                 // 54
    "Erreur type de paramètres",                   // 55
    "Type de Variable Invalide",                   // 56
    "Types Différents",                            // 57
    "Expression Non Entière",                      // 58
    "To ou DownTo Manquant",                       // 59
    "Erreur de Syntaxe",                           // 60
    " Fichier Programme Inexistant",               // 61
    "Nom de Procedure ou de fonction dupliqué ou correspond à une variable",  // 62
    "Erreur Commentaire } Manquante",              // 63
    "Elément de Structure Inconnu",                // 64
    "Calcul Impossible en mode reel",              // 65
    "Type de retour de fonction invalide",         // 66
    "Bit doit être entre 0 et 7",                  // 67
    "Record trop important",                       // 68
};

// Must follow the order of ExtraMessage, whose value is the index here. The two texts ending in "
// : " are completed by the scanner with the refused character.
constexpr const char* FrenchExtraTexts[] = {
    "Chaîne non terminée",
    "Nom trop long",
    " Trop de paramètres",
    " Unité endommagée",
    "Comparaison non autorisée pour ce type",
    "Assembleur non disponible",
    "Caractère absent de Windows-1252 : ",
    " ne prend pas de valeur initiale",
    "Caractère interdit dans un nom : ",
};
// Catches an enumerator added without its text, or the reverse, but not two texts in the wrong
// order.
static_assert(std::size(FrenchExtraTexts) == ExtraMessageCount);

struct Table {
  std::array<std::string, ErrorMessageCount> texts;
  std::array<std::string, std::size(FrenchExtraTexts)> extra;
  // Fills in the French texts at once, so an error can be reported even if no translation has been
  // loaded.
  Table() {
    for (int i = 0; i < ErrorMessageCount; ++i) texts[i] = FrenchTexts[i];
    for (size_t i = 0; i < extra.size(); ++i) extra[i] = FrenchExtraTexts[i];
  }
};

Table& Messages() {
  // Built on the first call, whether that comes from ErrorMessage or LoadTranslatedErrors, and
  // kept until the program ends, which keeps the returned references valid.
  static Table table;
  return table;
}

}  // namespace

const std::string& ErrorMessage(int n) {
  static const std::string none;
  // A number outside 0..68 gives an empty text instead of reading past the array; the string is
  // static because a reference to it is returned.
  if (n < 0 || n >= ErrorMessageCount) return none;
  return Messages().texts[n];
}

// Has no range check: the argument must be a declared enumerator. As a scoped enum does not
// convert to int, a plain number selects the other overload.
const std::string& ErrorMessage(ExtraMessage m) { return Messages().extra[size_t(m)]; }

// Assigns the strings in place, so a reference obtained earlier shows the new text afterwards,
// while a pointer to its characters may no longer be valid. Nothing else may read the table
// meanwhile, as there is no lock.
void LoadTranslatedErrors() {
  Table& t = Messages();
  // Starts from the French constant, which is the dictionary key, and not from the current text; a
  // second run therefore looks up the same keys instead of translating a translation.
  for (int i = 0; i < ErrorMessageCount; ++i) t.texts[i] = TranslateUtf8(FrenchTexts[i]);
  for (size_t i = 0; i < t.extra.size(); ++i) t.extra[i] = TranslateUtf8(FrenchExtraTexts[i]);
}
