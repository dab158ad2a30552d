#pragma once
// A fixture help folder: chapters with underscores and dots in their names, a lower-case chapter that
// sorts first only by lower-case names, pages in both extensions,
// an images folder in two letter cases, a chapter without pages above a sub-chapter, files that are no
// pages, and a symbolic link back to the root.
#include <filesystem>
#include <fstream>
#include <string>

inline void MakeHelpTree(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  auto page = [&](const std::string& path, const std::string& body) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << "<html><body><p>" << body << "</p></body></html>";
  };
  page("Prise_en_main.v2/Premiers_pas.htm", "Premiers pas");
  page("Prise_en_main.v2/Ecran_principal.html", "Ecran principal");
  page("Prise_en_main.v2/notes.txt", "not a page");
  page("Prise_en_main.v2/IMAGES/logo.htm", "never listed");
  page("images/logo.htm", "never listed");
  page("Editeurs/Ladder/Contacts.htm", "Contacts et bobines");
  page("annexes/Index.htm", "Index");
  page("Editeurs/Ladder/Images/x.htm", "never listed");
  fs::create_directories(root / "Editeurs/Vide");
  fs::create_symlink(root, root / "Editeurs/Boucle");
}
