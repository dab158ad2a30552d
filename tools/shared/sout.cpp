/*
 * Puts an outline view in place of a form's host control and keeps the tree reachable before and
 * after that exchange. Until BuildControl runs, the tree is text in loaded_; from then on the view
 * holds it. TreeLines and SetTreeLines hide this difference from the code that reads and writes
 * tree files and saves the form stream. Load fills loaded_ directly, so it has to come before the
 * control is built.
 */
#include "tools/shared/sout.h"

#include <QFile>

#include "platform/paths.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/runglob.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/textlines.h"
#include "unit32/forms/componentdata.h"

namespace {

std::string ExchangeFile() { return platform::resolvePath(PascalSystemFolder + "\\Contenu"); }

}  // namespace

// The old widget's parent, geometry, font and frame are copied first; ReplaceHost comes last
// because it puts the view in the host's place.
void Sout::BuildControl(HmiObject* host) {
  QWidget* old = host->Widget();
  auto* view = new OutlineView(old->parentWidget());
  view_ = view;
  view->SetBackColor(host->BackColor);
  view->SetForeColor(host->ForeColor);
  view->setGeometry(old->geometry());
  view->SetKind(host->Kind);
  view->setFont(old->font());
  // Only a QFrame has a frame style to hand on; with another kind of host the view keeps its own.
  if (auto* frame = dynamic_cast<QFrame*>(old)) view->setFrameStyle(frame->frameStyle());
  view->SetShowButtons(ShowButtons);
  view->SetLines(SplitLines(loaded_));
  loaded_.clear();
  ReplaceHost(host, view);
}

void Sout::Rebuild() {
  ControlComponent::Rebuild();
  if (!ControlPending) return;
  BuildWhenPending();
  if (view_) view_->setEnabled(false);
}

std::vector<std::string> Sout::TreeLines() const {
  if (view_) return view_->Lines();
  // Empty pieces are dropped here, so that NodeCount does not count them as nodes before the view
  // exists.
  std::vector<std::string> lines;
  for (std::string& line : SplitLines(loaded_))
    if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

void Sout::SetTreeLines(const std::vector<std::string>& lines) {
  if (view_) {
    view_->SetLines(lines);
    return;
  }
  loaded_.clear();
  for (const std::string& line : lines) loaded_ += line + "\r\n";
}

int Sout::NodeCount() const { return view_ ? view_->NodeCount() : int(TreeLines().size()); }

bool Sout::LoadTree(const std::string& file) {
  QFile in(QString::fromStdString(platform::resolvePath(file)));
  if (!in.open(QIODevice::ReadOnly)) {
    SetTreeLines({});
    return false;
  }
  SetTreeLines(SplitLines(in.readAll().toStdString()));
  return true;
}

bool Sout::SaveTree(const std::string& file) const {
  std::string path = platform::resolvePath(file);
  std::string text;
  for (const std::string& line : TreeLines()) text += line + "\r\n";
  // QFile::remove also gives false for a file that was not there, so its absence is checked before
  // an empty tree counts as not saved.
  bool saved = text.empty() ? QFile::remove(QString::fromStdString(path)) || !QFile::exists(QString::fromStdString(path))
                            : WriteWholeFile(path, text);
  if (!saved) ReportFileError("Error OpenFile ", path);
  return saved;
}

void Sout::GetProperty(int index, std::string& name, std::string& value) {
  ControlComponent::GetProperty(index, name, value);
  if (index == 1) {
    name = "Strings..";
    value = "...";
  } else if (index == 2) {
    name = "Aspect";
    value = ShowButtons ? "ShowButtons" : "HideButtons";
  }
}

void Sout::SetProperty(int index, const std::string& value) {
  if (index == 2) {
    // Every value other than "ShowButtons" hides the buttons.
    ShowButtons = value == "ShowButtons";
    if (view_) view_->SetShowButtons(ShowButtons);
  } else if (index == 201) {
    if (!SaveTree(ExchangeFile())) return;  // the editor would start from another tree
    NormalizeTopMostForms();
    ShowFormModal("Arbor");
    RestoreTopMostForms();
    // An empty tree leaves no exchange file, and loading an absent file empties the tree, so the
    // round trip also holds for an empty tree.
    LoadTree(ExchangeFile());
  }
}

void Sout::ListPropertyNames() { SetPropertyNames({u"##1", u"", u"##2", u"ShowButtons", u"HideButtons"}); }

void Sout::Load(FormReader& in) {
  ControlComponent::Load(in);
  ComponentData data = ReadComponentData(in, *FindComponentSchema("Sout"));
  loaded_.clear();
  // Entries are joined without a separator because Save ends each of them with its own CR LF.
  for (const std::string& entry : data.list("Nodes")) loaded_ += entry;
  ShowButtons = uint8_t(data.integer("ShowButtons"));
}

void Sout::Save(FormWriter& out) {
  ComponentData data(*FindComponentSchema("Sout"));
  std::vector<std::string> entries;
  // Each line is taken as a copy, so the cut shortens only the saved entry: a line of 300 bytes is
  // stored as 253 + 2 = 255.
  for (std::string line : TreeLines()) {
    if (line.size() > 253) line.resize(253);  // the entry with its CR LF keeps within its length byte
    entries.push_back(line + "\r\n");
  }
  data.set("Nodes", std::move(entries));
  data.set("ShowButtons", int64_t(ShowButtons));
  WriteComponentData(out, data);
}
