/*
 * Puts a rich edit control in its host's place and passes file, line and modified-state requests
 * on to it. Run and Rebuild both lead to Build, which succeeds once: pending_ falls only when the
 * current object is this component's host. The scroll bar setting is kept in WithScrollBars, by
 * Load or SetProperty, and is read when the control is built.
 */
#include "unit32/components/richedit.h"

#include <QFile>
#include <QFrame>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/components/controlcomponent.h"
#include "unit32/engine/engine.h"
#include "unit32/forms/componentdata.h"
#include "unit32/forms/formfile.h"

namespace {

const ComponentSchema& RichEditSchema() { return *FindComponentSchema("RichEdit"); }

QString FilePath(const std::string& name) {
  return QString::fromStdString(platform::resolvePath(platform::ansiToUtf8(name)));
}

}  // namespace

RichEdit::RichEdit() : Component("RichEdit") {}

void RichEdit::GetProperty(int index, std::string& name, std::string& value) {
  if (index != 1) return Component::GetProperty(index, name, value);
  name = "Scrollbars";
  value = WithScrollBars ? "True" : "False";
}

void RichEdit::SetProperty(int index, const std::string& value) {
  // Any text other than exactly "True" turns the scroll bars off.
  if (index == 1) WithScrollBars = value == "True";
}

void RichEdit::Run() {
  if (pending_) Build();
}

void RichEdit::Rebuild() {
  Component::Rebuild();
  if (pending_) Build();
  if (control_) control_->setEnabled(false);
}

void RichEdit::Load(FormReader& in) {
  Component::Load(in);
  WithScrollBars = uint8_t(ReadComponentData(in, RichEditSchema()).integer("WithScrollBars"));
}

void RichEdit::Save(FormWriter& out) {
  ComponentData data(RichEditSchema());
  data.set("WithScrollBars", int64_t(WithScrollBars));
  WriteComponentData(out, data);
}

void RichEdit::ListPropertyNames() { SetPropertyNames({u"##1", u"True", u"False"}); }

bool RichEdit::LoadFromFile(const std::string& name) {
  QString path = FilePath(name);
  // Without a control or an existing file the result is false and LoadFile is not called.
  return control_ && QFile::exists(path) && control_->LoadFile(path);
}

bool RichEdit::SaveToFile(const std::string& name) const { return control_ && control_->SaveFile(FilePath(name)); }

std::vector<std::u16string> RichEdit::GetLines() const { return control_ ? control_->Lines() : std::vector<std::u16string>(); }

bool RichEdit::IsModified() const { return control_ && control_->document()->isModified(); }

// The host is the current object.
void RichEdit::Build() {
  HmiObject* host = CurrentObject;
  // When another object is current, pending_ stays true, so a later Run or Rebuild can still build
  // the control.
  if (!host || host->RunObject.get() != this) return;
  pending_ = false;
  QWidget* hostWidget = host->Widget();
  control_ = new TSRichEdit(hostWidget->parentWidget());
  control_->SetBackColor(host->BackColor);
  control_->setGeometry(hostWidget->geometry());
  control_->SetKind(host->Kind);
  control_->setFont(hostWidget->font());
  // The document has a default font of its own, which WriteRtf takes as font 0, so it is set
  // besides the widget's font.
  control_->document()->setDefaultFont(hostWidget->font());
  control_->SetForeColor(host->ForeColor);
  if (auto* frame = qobject_cast<QFrame*>(hostWidget)) control_->setFrameStyle(frame->frameStyle());
  // This deletes hostWidget, so its geometry, font and frame style are copied above; nothing below
  // may use it.
  ReplaceHost(host, control_);
  control_->setTabChangesFocus(false);
  QPalette palette = control_->palette();  // the selection stays visible without the focus
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Active, QPalette::HighlightedText));
  control_->setPalette(palette);
  // One setting drives both bars: on shows each bar only when the text needs it, off hides both.
  Qt::ScrollBarPolicy bars = WithScrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  control_->setHorizontalScrollBarPolicy(bars);
  control_->setVerticalScrollBarPolicy(bars);
}

void RegisterRichEdit() {
  RegisterRunClass("RichEdit", "Rich", KindWindow, [] { return std::unique_ptr<Component>(new RichEdit); });
}
