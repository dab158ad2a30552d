#pragma once
// The HMI attributes that the form engine adds to every figure and control of a form. Each figure and
// control class derives from a Qt widget class and from HmiObject.
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "unit32/engine/colors.h"

class Component;
class QPainter;

using EventHandler = std::function<void()>;

// EventMode values: when the bound handler runs.
enum EventModes {
  EventFirstPass = 1,
  EventClosingPass = 2,
  EventAlways = 3,
  EventAnyInput = 4,
  EventTick100 = 5,
  EventTick500 = 6,
};

// Font style bits.
enum FontStyleBits { FontBold = 1, FontItalic = 2, FontUnderline = 4, FontStrikeOut = 8 };

class HmiObject {
public:
  explicit HmiObject(QWidget* self);
  virtual ~HmiObject();
  HmiObject(const HmiObject&) = delete;
  HmiObject& operator=(const HmiObject&) = delete;

  QWidget* Widget() const { return self_; }
  // Component name, upper case ("BUTTON1").
  std::string Name() const;
  void SetName(const std::string& name);
  // Windowed controls can contain objects and are found by FindFormObject; figures are not windowed.
  virtual bool IsWindowed() const { return true; }
  // Where the objects that name this one as parent are placed.
  virtual QWidget* ChildArea() { return self_; }

  // Toolkit operations the engine and the run-time API call; figures and controls refine them.
  // The designer's drag feedback: an inverted outline of the object moved by (dX, dY) at each call;
  // the end applies the outline's bounds to the object when asked and ends the drag.
  virtual void MoveOutline(int dX, int dY) {}
  virtual void EndMoveOutline(bool apply) {}
  virtual void SetForeColor(uint32_t colour);
  virtual void SetBackColor(uint32_t colour);
  virtual void SetKind(uint8_t kind) { Kind = kind; }
  virtual void SetFontName(const std::string& name);
  virtual void SetFontStyle(uint8_t style);
  virtual void SetFontHeight(int height);  // negative: character height in pixels; positive: cell height
  virtual void SetFontSize(int points);
  virtual int GetFontSize() const;
  virtual void UpdateTextLayout() {}
  void SetPage(uint8_t page) { Page = page; }

  // Lets the attached run-time component draw on the object (call at the end of a paint event).
  void PaintRunObject(QPainter& painter);

  QRect DesignBounds;
  EventHandler Handler;
  int EventMode = 0;
  HmiObject* GroupPrevious = nullptr;
  HmiObject* GroupNext = nullptr;
  uint8_t Kind = 0;
  uint32_t BackColor = clWindow;
  uint32_t DesignForeColor = clBlack;
  uint32_t DesignBackColor = clWindow;
  uint32_t ForeColor = clBlack;
  uint8_t Page = 0;
  std::string FontName;
  uint8_t FontStyle = 0;
  int16_t GroupNumber = 0;
  bool Mark = false;  // set while radio chains are built
  bool Hover = false;
  bool PressLatch = false;
  bool ReleaseLatch = false;
  bool Latching = false;
  bool PressedLook = false;
  uint32_t* BitVariable = nullptr;  // its bit BitNumber follows the left mouse button on the object
  int BitNumber = 0;
  std::unique_ptr<Component> RunObject;
  std::string RunClassName;
  uint16_t Flags = 0;
  bool Focused = false;
  bool Dropped = false;
  HmiObject* DropSource = nullptr;
  bool MouseInside = false;
  bool ParentColor = false;
  int32_t GroupNumber2 = 0;
  HmiObject* Group2Previous = nullptr;
  HmiObject* Group2Next = nullptr;
  uint8_t Align = 0;  // none, top, bottom, left, right, client
  std::string ExtraText;
  std::string ExtraText2;
  std::u16string UntranslatedHint;
  int32_t Style = 0;

private:
  QWidget* self_;
};

// The HMI object of a widget; nullptr for plain widgets.
HmiObject* AsHmi(const QObject* object);
// The nearest HMI object at or above a widget, within its form (inner widgets of a control belong to
// the control).
HmiObject* HmiAt(QWidget* widget);
