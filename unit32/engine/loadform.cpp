/*
 * Turns a form description into a live window. LoadForm finds the description, reads its header,
 * lets BuildForm create or reset the window and then reads the object records in sequence from the
 * same stream. LoadObject handles one record: CreateObject makes and places the object, then its
 * run-time component is loaded and, if active, run. Menu, icon, radio chains and alignment follow
 * once the objects exist. Nothing seeks between records, so each step has to consume exactly its
 * own bytes. CurrentForm and CurrentObject are shared with the components while they load and run.
 */
#include "unit32/engine/loadform.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLayout>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <functional>
#include <iterator>
#include <sstream>

#include "platform/codepage.h"
#include "unit32/archive/mergeexe.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/alignment.h"
#include "unit32/engine/component.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formmenu.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/programglobals.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/objectcreators.h"
#include "unit32/engine/resources.h"
#include "unit32/engine/runglob.h"
#include "unit32/engine/skin.h"
#include "unit32/forms/componentdata.h"
#include "unit32/forms/formdescription.h"
#include "unit32/forms/formfile.h"
#include "unit32/project/projecttext.h"
#include "unit32/prompt/prompt.h"

bool FormLoading = false;

namespace {

// The last icon found for a form, kept from one load to the next: a form without an icon resource
// of its own takes this one.
QIcon latestIcon;

std::optional<std::string> ReadStream(std::unique_ptr<std::istream> in) {
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>());
}

std::optional<std::string> OpenDescription(const std::string& name) {
  if (auto resource = ProgramResource("forms", name)) return resource->toStdString();
  if (auto data = ReadStream(OpenArchivedFile(name + ".Syn"))) return data;
  if (GetEngineVariant() == EngineVariant::ConfigurationTool && !PascalSystemFolder.empty())
    return ReadStream(OpenArchivedFile(PascalSystemFolder + "\\Syno\\" + name + ".Syn"));
  return std::nullopt;
}

QString Translated(const std::string& ansi) {
  return QString::fromStdU16String(Translate(platform::ansiToWide(ansi)));
}

// A fixed window is frozen at its present size, so it must be resized before this call. The
// sizeable case lifts the limits that an earlier build of the same form may have left.
void SetFixedBorder(HmiForm* form, bool sizeable) {
  if (sizeable) {
    form->setMinimumSize(0, 0);
    form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    form->setFixedSize(form->size());
  }
}

void ApplyExtendedBlock(HmiForm* form, const ExtendedFormBlock& block) {
  QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize() : QSize();
  form->setMinimumSize(block.minWidth, block.minHeight);
  // A maximum of 0 in the block stands for the available size of the primary screen, in that
  // direction only.
  form->setMaximumSize(block.maxWidth ? block.maxWidth : screen.width(), block.maxHeight ? block.maxHeight : screen.height());
  form->SetAutoScroll(block.autoScroll);
  QPixmap icon;
  if (icon.loadFromData(reinterpret_cast<const uchar*>(block.icon.data()), uint(block.icon.size()), "ICO"))
    form->setWindowIcon(QIcon(icon));
}

// The stream data of a class that cannot be created is stepped over, so the records after it stay in step.
void SkipComponentData(FormReader& in, const std::string& runClass) {
  if (const ComponentSchema* schema = FindComponentSchema(runClass)) ReadComponentData(in, *schema);
}

// Goes down the whole widget tree. An object whose child area is a separate widget has that area
// laid out before it is watched; plain widgets are passed through, so objects inside them are
// reached as well.
void RefreshContainers(QWidget* widget) {
  for (QObject* child : widget->children()) {
    if (!child->isWidgetType()) continue;
    if (HmiObject* h = AsHmi(child)) {
      if (h->ChildArea() != h->Widget()) LayoutAlignedObjects(h->ChildArea());
      WatchAlignedObjects(h->ChildArea());
    }
    RefreshContainers(static_cast<QWidget*>(child));
  }
}

// Reads one object record, creates its object and its run-time component. False when the component's
// class is not registered: the form's remaining objects are not created.
bool LoadObject(FormReader& in, FormHeader& header, const std::string& name, HmiForm* form,
                std::vector<HmiObject*>& created) {
  AttributsFig record;
  ReadFigRecord(in, header, record);
  SetStepText("Load " + name + ".syn " + record.name);
  HmiObject* control = CreateObject(in, record, form, name);
  if (control) {
    // Entered before the component runs: if that replaces its host, the last entry is the one to
    // correct.
    created.push_back(control);
    if (header.version >= 4) {
      control->GroupNumber2 = record.group2;
      control->ExtraText = record.extraText;
    }
  }
  if (CarriesComponentData(record)) {
    const RunClassEntry* entry = FindRunClass(record.runClass);
    if (!entry) {
      PromptMessage(QString::fromStdString(name), QString::fromStdString(record.runClass + " Not Found"),
                    MessageBoxStop);
      return false;
    }
    if (!control) {
      SkipComponentData(in, record.runClass);
    } else {
      CurrentObject = control;
      control->RunObject = entry->Factory();
      // Loaded before Active is tested, so an inactive component also consumes its data and the
      // next record starts at the right byte.
      control->RunObject->Load(in);
      if (control->RunObject->Active) {
        AddActiveObject(control, form);
        SetStepText("RunObj " + name + ".syn " + record.name);
        // Run may delete the host. The QPointer turns null then, where a plain pointer would
        // dangle.
        QPointer<QWidget> host = control->Widget();
        control->RunObject->Run();
        // A component that builds its own control destroys the host and leaves that control current.
        if (!host) {
          // ChainRadioGroups follows the pointers of this list later, so the dead host must not
          // stay in it: the replacement takes its entry, or the entry goes.
          if (CurrentObject) created.back() = CurrentObject;
          else created.pop_back();
        }
      }
    }
    // A component that builds a form of its own through BuildForm leaves that form current, so
    // this one is put back.
    CurrentForm = form;
  }
  // Stands while the next record is read, so if that read fails the step text names the last good
  // record.
  SetStepText("BadFile " + name + ".syn >" + record.name);
  return true;
}

// FindFormObject, leaving out the object being placed.
QWidget* FindParentArea(QWidget* container, const std::string& name, QWidget* placed) {
  if (name.empty()) return container;
  QString wanted = QString::fromStdString(name);
  bool anyWindowed = false;
  std::function<QWidget*(QWidget*)> search = [&](QWidget* area) -> QWidget* {
    for (QObject* child : area->children()) {
      HmiObject* h = AsHmi(child);
      // The object being placed already sits in the client area, where its creator put it. If it
      // were counted, a form's first windowed object would set anyWindowed by itself, and an
      // unknown parent name would give nullptr instead of the container.
      if (!h || !h->IsWindowed() || child == placed) continue;
      anyWindowed = true;
      if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0) return h->ChildArea();
      if (QWidget* inner = search(h->ChildArea())) return inner;
    }
    return nullptr;
  };
  QWidget* found = search(container);
  // Two kinds of failure: without any windowed object the container itself serves; with some, but
  // none of that name, the result is nullptr and CreateObject leaves the object hidden on the
  // client area.
  return found ? found : anyWindowed ? nullptr : container;
}

// Figures stay below the windowed objects of their parent, in creation order among themselves.
void StackUnderWindowed(QWidget* figure) {
  // Qt keeps child widgets in stacking order, lowest first. Going under the first windowed sibling
  // therefore puts the figure above the earlier figures and below all windowed objects.
  for (QObject* sibling : figure->parentWidget()->children()) {
    HmiObject* h = AsHmi(sibling);
    if (h && h->IsWindowed()) {
      figure->stackUnder(static_cast<QWidget*>(sibling));
      return;
    }
  }
}

}  // namespace

bool LoadForm(const std::string& name, int, HmiForm*& form) {
  SetStepText("Load " + name + ".syn");
  std::optional<std::string> data = OpenDescription(name);
  if (!data) return false;
  FormReader in({reinterpret_cast<const uint8_t*>(data->data()), data->size()});
  FormHeader header;
  ExtendedFormBlock extended;
  // Read before BuildForm touches the form, so a broken header leaves the caller's form as it was,
  // nullptr included.
  try {
    ReadFormHeader(in, header);
    if (header.version >= 7) ReadExtendedBlock(in, header, extended);
  } catch (const FormStreamError&) {
    return false;  // not even a header
  }
  FormLoading = true;
  BuildForm(header, form);
  if (header.version >= 7) ApplyExtendedBlock(form, extended);
  form->SetName(name);
  std::vector<std::string> menuScript = MenuResourceToScript(name + "MENU");
  SetStepText("Bad File " + name + ".syn");

  std::vector<HmiObject*> created;
  // Any other version still gives the window with its caption, menu and icon, but no objects.
  bool recordsReadable = header.version >= 3 && header.version <= 7;
  for (int i = 0; recordsReadable && i < header.objectCount; ++i) {
    // Stays false when LoadObject does not reach its end. The loop must stop then, as the stream
    // may stand in the middle of a record; the form is finished with the objects made so far.
    bool more = false;
    RunGuarded([&] { more = LoadObject(in, header, name, form, created); });
    if (!more) break;
  }

  // A child needs a main form that is already an MDI frame, so the main form has to be loaded
  // first. Without a frame the form stays a window of its own.
  if (form == HmiForm::ToolkitMainForm()) {
    form->CloseAllowed = header.systemMenu;
    if (header.mdiMain) form->MakeMdiFrame();
  } else if (header.mdiChild && HmiForm::ToolkitMainForm() && HmiForm::ToolkitMainForm()->MdiArea()) {
    form->MakeMdiChild(HmiForm::ToolkitMainForm());
  }
  BuildMenuFromScript("", &menuScript, form);

  // The icon goes by the name without its folder: "Sub\Pump" looks for "PumpICO". With no
  // separator, npos + 1 is 0 and the whole name is kept.
  std::string bare = name.substr(name.find_last_of("\\/") + 1);
  if (auto icon = ProgramResource("forms", bare + "ICO")) {
    QPixmap pixmap;
    if (pixmap.loadFromData(*icon)) latestIcon = QIcon(pixmap);
  }
  if (!latestIcon.isNull()) {
    form->setWindowIcon(latestIcon);
    HmiForm* main = HmiForm::ToolkitMainForm();
    if (main && main != form && main->windowIcon().isNull()) main->setWindowIcon(latestIcon);
  }
  if (HmiForm* main = HmiForm::ToolkitMainForm(); main && !main->windowIcon().isNull())
    QGuiApplication::setWindowIcon(main->windowIcon());

  ChainRadioGroups(created);
  form->layout()->activate();  // the client area takes its size before the window shows
  // From the outside in: this layout can resize the containers, so their own contents are laid out
  // after it.
  LayoutAlignedObjects(form->Client());
  RefreshContainers(form->Client());
  if (header.maximised) form->setWindowState(form->windowState() | Qt::WindowMaximized);
  FormLoading = false;
  return true;
}

bool BuildForm(const FormHeader& h, HmiForm*& form) {
  if (form) ClearFormMenu(form);
  else form = new HmiForm;
  form->resize(h.right - h.left, h.bottom - h.top);
  form->move(h.left, h.top);
  QPalette palette = form->Client()->palette();
  palette.setColor(QPalette::Window, ToQColor(h.colour));
  form->Client()->setPalette(palette);
  form->setWindowTitle(Translated(h.caption));
  if (form == HmiForm::ToolkitMainForm()) {
    ApplicationTitle = form->windowTitle().toStdU16String();
    MainHMIForm = form;
  }

  // The program's other windows are owned by its main window: the window system keeps them above it
  // and hides them with it (HmiForm takes the main window as owner when it shows).
  const bool owned = form != HmiForm::ToolkitMainForm();
  Qt::WindowFlags flags = (h.flags & 1) ? Qt::Tool : owned ? Qt::Dialog : Qt::Window;
  if (!h.normal) flags |= Qt::WindowStaysOnTopHint;
  bool sizeable = false;
  form->DialogFlag = h.dialog;
  if (h.dialog) {
    // Qt::Tool contains the bits of Qt::Dialog, so a tool window stays one here.
    // CustomizeWindowHint turns the default title bar hints off, which is why a dialog without a
    // system menu gets no close button.
    flags |= Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (h.systemMenu) flags |= Qt::WindowCloseButtonHint;
  } else if (!h.hasCaption) {
    flags |= Qt::FramelessWindowHint;
  } else {
    sizeable = h.sizeable;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint;
    if (h.systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  // The dialog and captionless branches leave the window fixed; a tool window follows the header's
  // sizeable setting in those cases too.
  if ((h.flags & 1) && h.sizeable) sizeable = true;
  // Qt hides a visible window when its flags change, so a form rebuilt while it shows has to be
  // shown again.
  form->setWindowFlags(flags);
  form->SetBorderSansCaption(!h.dialog && !h.hasCaption);
  SetFixedBorder(form, sizeable);
  if (h.screenCentre) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = form->frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      form->move(frame.topLeft());
    }
  }
  CurrentForm = form;
  return true;
}

HmiObject* CreateObject(FormReader& in, const AttributsFig& record, HmiForm* form, const std::string&) {
  ObjectCreator creator = FindObjectCreator(record.kind);
  if (!creator) return nullptr;
  HmiObject* object = creator(in, record, form);
  if (!object) return nullptr;
  QWidget* widget = object->Widget();
  QWidget* parent = FindParentArea(form->Client(), record.parent, widget);
  widget->setParent(parent ? parent : form->Client());
  if (!object->IsWindowed()) StackUnderWindowed(widget);
  // Changing the parent hides a widget, so visibility is set afterwards. Page 0 shows on every
  // page, another number only while it is the form's current page.
  widget->setVisible(parent && (object->Page == 0 || object->Page == form->CurrentPage));
  object->SetName(record.name);
  object->RunClassName = AsciiUpper(record.runClass);
  if (record.kind == KindActiveX) object->ExtraText = record.extraText;
  // On a bitmap record, angle 2 makes the picture's name the form's skin: "C:\Pics\Blue.bmp" gives
  // "Blue", without folder and cut at the first dot.
  if (record.kind == KindBmp && record.angle == 2) {
    std::string picture = record.text.substr(record.text.find_last_of("\\/:") + 1);
    ApplySkin(form, picture.substr(0, picture.find('.')));
  }
  return object;
}

QWidget* FindFormObject(QWidget* container, const std::string& name) { return FindParentArea(container, name, nullptr); }

void ChainRadioGroups(const std::vector<HmiObject*>& objects) {
  // Runs once per kind of group, with accessors for the number and the two links. Mark shows which
  // objects are already in a chain. Group numbers 1, 2, 1, 0, 2 link the first object with the
  // third and the second with the fifth; the fourth stays alone.
  auto chain = [&](auto number, auto previous, auto next) {
    for (size_t i = 0; i < objects.size(); ++i) {
      HmiObject* first = objects[i];
      if (first->Mark || number(first) == 0) continue;
      first->Mark = true;
      HmiObject* last = first;
      for (size_t j = i + 1; j < objects.size(); ++j) {
        HmiObject* o = objects[j];
        if (o->Mark || number(o) != number(first)) continue;
        o->Mark = true;
        next(last) = o;
        previous(o) = last;
        last = o;
      }
    }
    // Cleared for the next run, which would otherwise skip the objects chained by this one.
    for (HmiObject* o : objects) o->Mark = false;
  };
  chain([](HmiObject* o) { return int64_t(o->GroupNumber); }, [](HmiObject* o) -> HmiObject*& { return o->GroupPrevious; },
        [](HmiObject* o) -> HmiObject*& { return o->GroupNext; });
  chain([](HmiObject* o) { return int64_t(o->GroupNumber2); }, [](HmiObject* o) -> HmiObject*& { return o->Group2Previous; },
        [](HmiObject* o) -> HmiObject*& { return o->Group2Next; });
}
