#pragma once
// TQlGrid: the table control of the forms. Fixed header rows and columns, scrolling, sizing and moving
// rows and columns with the mouse, range selection, wide cell texts, an in-place editor and four cell
// kinds (plain text, colour swatch, picture, drop-down control). Form code drives it through the
// procedural API of qlgrids.h.
#include <QAbstractScrollArea>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "unit32/engine/hmiobject.h"

class TInplaceEdit;
class TInplaceEditUni;
class GridDragLine;

// Option bits.
enum GridOptions : int32_t {
  goFixedVertLine = 1,
  goFixedHorzLine = 2,
  goHorzLine = 4,
  goVertLine = 8,
  goRangeSelect = 16,
  goDrawFocusSelected = 32,
  goRowSizing = 64,
  goColSizing = 128,
  goRowMoving = 256,
  goColMoving = 512,
  goEditing = 1024,
  goReadOnly = 2048,
  goTabs = 4096,
  goFitLastColumn = 8192,
  goCentered = 16384,
  goRightAligned = 32768,
  goDesignKeys = 65536,
};
constexpr int32_t DefaultGridOptions = 975;

enum class CellKind : uint8_t { None, Color, Bitmap, Control };

// The colour a COLOR cell's text names (0x00BBGGRR as a decimal integer); 0 when it is no number.
uint32_t CellColourValue(const std::u16string& text);

enum GridStates { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

class TQlGrid : public QAbstractScrollArea, public HmiObject {
  Q_OBJECT
public:
  TQlGrid(QWidget* parent, int cols, int rows, int fixedCols, int fixedRows);
  ~TQlGrid() override;

  // Every grid made by CreateGrid, in creation order; a grid leaves it when destroyed.
  static std::vector<TQlGrid*>& Grids();
  // While on, every single-cell change through the API or a picker repaints that cell at once.
  static inline bool ImmediateRepaint = true;

  // Cells. Indices below 0 or a column at or beyond ColCount name no cell: reads give empty, writes are
  // ignored.
  bool ValidCell(int col, int row) const { return col >= 0 && row >= 0 && col < colCount; }
  std::u16string CellText(int col, int row) const;
  // Closes the drop-down, stores the text, sets Modified and makes the cell the last changed one.
  void SetCell(int col, int row, const std::u16string& text);
  std::u16string CellDataText(int col, int row) const;
  void SetCellDataText(int col, int row, const std::u16string& text);
  CellKind KindOf(int col, int row) const;
  void SetKind(int col, int row, CellKind kind);
  // A cell's own background colour: whether it has one, and the colour stored (0 when none).
  bool HasOwnColor(int col, int row) const;
  uint32_t OwnColor(int col, int row) const;
  void SetOwnColor(int col, int row, uint32_t colour);
  bool HasOwnTextColor(int col, int row) const;
  uint32_t OwnTextColor(int col, int row) const;
  void SetOwnTextColor(int col, int row, uint32_t colour);
  // Empties texts, data, kinds and own background colours; own text colours stay.
  void ClearCells();

  // Geometry and options.
  int ColCount() const { return colCount; }
  int RowCount() const { return rowCount; }
  int FixedCols() const { return fixedCols; }
  int FixedRows() const { return fixedRows; }
  void SetColCount(int count);
  void SetRowCount(int count);
  int ColWidth(int col) const;
  int RowHeight(int row) const;
  void SetColWidth(int col, int width);
  void SetRowHeight(int row, int height);
  int32_t Options() const { return options; }
  void SetOptions(int32_t value) { options = value; }
  QPoint CurrentCell() const { return current; }
  QPoint Anchor() const { return anchor; }
  QPoint TopLeft() const { return topLeft; }
  // Moves the focus to the cell (clamped to the non-fixed area), scrolling it into view; the selection
  // anchor follows unless the selection is extended.
  void MoveCurrent(int col, int row, bool moveAnchor);
  void UpdateScrollRange();

  // The width of a cell that shows the text whole on one line.
  int TextWidth(const std::u16string& text) const;

  // Where a cell stands in the viewport; empty when it is not shown.
  QRect CellRect(int col, int row) const;
  // The cell under a viewport point; (-1, -1) on none.
  QPoint CellAt(QPoint at) const;

  // Painting: the whole grid, or just one cell at once.
  void RepaintCell(int col, int row);
  void RepaintAll();
  // A cell changed through the API or a picker: repainted at once when ImmediateRepaint is on.
  void CellChanged(int col, int row);

  // In-place editor. A mouse press on another part of the grid's window closes it, committing its text,
  // before that control acts: a form's button that takes no focus saves what the cell shows.
  void OpenEditor(const QString& firstChar = QString());
  void CloseEditor();  // commits
  bool EditorShown() const { return editorShown; }
  int EditingCol() const { return editing.x(); }
  int EditingRow() const { return editing.y(); }
  QWidget* Editor() const;  // the open editor, nullptr when closed

  // Drop-down control of the current CONTROL cell: shown (again, placed for its items) and closed.
  void ShowDropDown();
  void CloseDropDown();
  // The dropped-down list in which an item was picked (clicked, or chosen with Enter, Return or Space),
  // closed since; its form code takes the pick (CellChoicePicked).
  static inline QPointer<QWidget> PickedControl;
  // A key that the editor or the dropped-down list took for itself (Escape, a pick's Enter): the form's
  // handlers do not see it as the form's key.
  static void KeepKeyFromForm();

  uint32_t FixedColor;
  uint32_t FixedTextColor;
  bool Ctl3D = true;
  std::string ObjectName;
  QPointer<QWidget> DroppedControl;
  bool DropDownShown = false;
  bool UseWideEditor = false;
  bool DoubleClicked = false;
  bool Modified = false;
  bool EditOnClick = false;
  // Where set, the cells that take typing, asked at the key or click that would edit the current cell:
  // a rule by cell holds from the moment the cell becomes current, not from the form's next pass.
  std::function<bool(int col, int row)> Editable;
  int LastChangedCol = 0;
  int LastChangedRow = 0;
  int LastMouseX = 0;
  int LastMouseY = 0;
  int GridState = gsNormal;
  static constexpr int DefaultColWidth = 64;
  static constexpr int DefaultRowHeight = 17;

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void scrollContentsBy(int, int) override {}

private:
  // The current cell takes typing: the grid is not read-only, the last press did not land away from it,
  // and the cell is an editable one.
  bool TakesTyping() const {
    return !(options & goReadOnly) && !pressedAway && (!Editable || Editable(current.x(), current.y()));
  }
  struct OwnColour {
    uint32_t colour = 0;
    bool own = false;
  };

  int64_t Index(int col, int row) const { return int64_t(row) * colCount + col; }
  // Grid line widths: between columns, and between rows.
  int ColLine() const;
  int RowLine() const;
  // Extent of the fixed columns (rows), lines included.
  int FixedWidth() const;
  int FixedHeight() const;
  // The largest first scrolled column (row) that still fills the view.
  QPoint MaxTopLeft() const;
  int PageCols() const;  // fully visible scrolled columns, at least 1
  int PageRows() const;
  void ScrollTo(QPoint newTopLeft);
  void ClampInView();
  void ScrollAction(Qt::Orientation orientation, int action);
  void SetScrollPositions();

  // Painting of one cell and its kind.
  void PaintCell(QPainter& p, int col, int row, const QRect& r);
  void PaintLines(QPainter& p, int col, int row, const QRect& r);
  void PaintKind(QPainter& p, int col, int row, const QRect& r);
  bool InSelection(int col, int row) const;

  // Mouse.
  bool SizingAt(QPoint at, int& index, bool& column) const;
  void AutoScrollTick();
  void EndDrag(QPoint at);
  void MoveRowOrColumn(bool column, int from, int to);
  int DragTarget(QPoint at, bool column) const;
  void PlaceDragLine();
  bool InButtonZone(QPoint at) const;

  // Cell kind actions.
  void PickColour();
  void RightDoubleClick(QPoint at);

  void FocusLeft(QWidget* now);

  int colCount, rowCount, fixedCols, fixedRows;
  std::vector<int> colWidths, rowHeights;  // empty until first changed
  const int gridLineWidth = 1;
  int32_t options = DefaultGridOptions;
  QPoint current, anchor, topLeft;
  // The cell under the last left press, (-1, -1) where there was none: a double-click's first press
  // (its second comes as the double-click).
  QPoint pressedCell{-1, -1};
  // The last left press left the focus on another cell than the one pressed (a fixed cell, a sizing line,
  // no cell at all): keys change no cell until the focus is placed again, by a key, a press on a cell or
  // the API.
  bool pressedAway = false;
  std::unordered_map<int64_t, std::u16string> texts, data;
  std::unordered_map<int64_t, CellKind> kinds;
  std::unordered_map<int64_t, OwnColour> colours, textColours;

  bool pendingCell = false;
  QPoint pending;

  TInplaceEdit* ansiEditor = nullptr;
  TInplaceEditUni* wideEditor = nullptr;
  QPoint editing{-1, -1};
  bool editorShown = false;
  bool editingWide = false;  // the open editor is the wide one
  QObject* pressElsewhere = nullptr;  // closes the editor on a press elsewhere in the grid's window

  // Drag state: the index sized or moved, the move's target, the drag line's start and position.
  int dragIndex = 0;
  int moveTarget = 0;
  int dragStart = 0;
  int dragPos = 0;
  GridDragLine* dragLine = nullptr;
  QTimer autoScroll;
  bool settingScroll = false;
};
