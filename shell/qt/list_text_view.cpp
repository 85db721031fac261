// A read-only view of a long text that lays out only the lines in sight.
#include "shell/qt/list_text_view.hpp"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>

namespace shell {
namespace {

// The space left of the text and above it, as a text field leaves it.
constexpr int kMargin = 4;

}  // namespace

ListTextView::ListTextView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The horizontal bar stays off. Long lines scroll sideways only through xOffset_, which
    // EnsureCaretVisible moves to follow the caret.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // The bar's value is the first line in sight, one unit per line, so every change of it has to
    // repaint the text.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
    // Even an empty text gives starts_ its single entry 0. LineCount() is therefore at least 1, so
    // Line(0), End() and the clamps in SetCaret always have a line to work on.
    SetText(QString());
}

// Each entry after the first is the index just past a line feed. For example, "ab\ncd\n" gives
// starts_ {0, 3, 6}: three lines, the last of them empty.
void ListTextView::SetText(QString text) {
    text_ = std::move(text);
    starts_.clear();
    starts_.push_back(0);
    for (qsizetype at = text_.indexOf(QLatin1Char('\n')); at >= 0;
         at = text_.indexOf(QLatin1Char('\n'), at + 1)) {
        starts_.push_back(at + 1);
    }
    // Old positions could lie beyond the new text, so the caret, the anchor and the sideways
    // scroll all go back to zero.
    caret_ = anchor_ = Position{};
    xOffset_ = 0;
    // The bar's range depends on LineCount(), so it is set before the value is reset.
    UpdateScrollBar();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

QString ListTextView::Line(qsizetype line) const {
    const qsizetype start = starts_[static_cast<std::size_t>(line)];
    const qsizetype end =
        line + 1 < LineCount() ? starts_[static_cast<std::size_t>(line) + 1] - 1 : text_.size();
    return text_.mid(start, end - start);
}

void ListTextView::SetTabStopDistance(qreal distance) {
    tabStop_ = distance;
    viewport()->update();
}

ListTextView::Position ListTextView::End() const {
    return Position{LineCount() - 1, Line(LineCount() - 1).size()};
}

// Position orders by line, then column, so min and max make a selection made in either direction
// read forwards. Since starts_ indexes text_ directly, the line feeds between the lines are part
// of the result.
QString ListTextView::SelectedText() const {
    const Position from = std::min(anchor_, caret_);
    const Position to = std::max(anchor_, caret_);
    const qsizetype start = starts_[static_cast<std::size_t>(from.line)] + from.column;
    const qsizetype end = starts_[static_cast<std::size_t>(to.line)] + to.column;
    return text_.mid(start, end - start);
}

qsizetype ListTextView::FirstVisibleLine() const {
    return verticalScrollBar()->value();
}

// At least 1, so VisibleLines and PositionAt never divide by zero.
int ListTextView::LineHeight() const {
    return std::max(1, fontMetrics().lineSpacing());
}

// At least 1 even in a viewport shorter than one line, so PageUp, PageDown and the page step
// always move.
int ListTextView::VisibleLines() const {
    return std::max(1, (viewport()->height() - kMargin) / LineHeight());
}

// The width of 1e9 keeps the whole line on one row with no wrapping, so CaretX, PositionAt and
// paintEvent each read row 0 only.
void ListTextView::LayOutLine(QTextLayout& layout, qsizetype line) const {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(tabStop_);
    layout.setText(Line(line));
    layout.setFont(font());
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    if (row.isValid()) {
        row.setLineWidth(1e9);
    }
    layout.endLayout();
}

// The line is laid out afresh on each call, so the cost is that of one line.
qreal ListTextView::CaretX(Position position) const {
    QTextLayout layout;
    LayOutLine(layout, position.line);
    return layout.lineCount() > 0 ? layout.lineAt(0).cursorToX(static_cast<int>(position.column))
                                  : 0;
}

ListTextView::Position ListTextView::PositionAt(const QPoint& point) const {
    const qsizetype line = std::clamp<qsizetype>(
        FirstVisibleLine() + (point.y() - kMargin) / LineHeight(), 0, LineCount() - 1);
    QTextLayout layout;
    LayOutLine(layout, line);
    const int column =
        layout.lineCount() > 0 ? layout.lineAt(0).xToCursor(point.x() - kMargin + xOffset_) : 0;
    return Position{line, column};
}

void ListTextView::UpdateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    // The maximum lets the last line sit at the bottom. For example, 100 lines with 20 visible
    // give a range of 0..80; a text that fits gives 0..0.
    bar->setRange(0, static_cast<int>(std::max<qsizetype>(0, LineCount() - VisibleLines())));
    bar->setPageStep(VisibleLines());
    bar->setSingleStep(1);
}

void ListTextView::EnsureCaretVisible() {
    QScrollBar* bar = verticalScrollBar();
    if (caret_.line < bar->value()) {
        bar->setValue(static_cast<int>(caret_.line));
    } else if (caret_.line >= bar->value() + VisibleLines()) {
        bar->setValue(static_cast<int>(caret_.line - VisibleLines() + 1));
    }
    // Long lines scroll sideways with the caret, as a field without a horizontal bar does.
    const int x = static_cast<int>(CaretX(caret_));
    const int width = viewport()->width() - 2 * kMargin;
    if (x < xOffset_) {
        xOffset_ = std::max(0, x - width / 3);
    } else if (x > xOffset_ + width) {
        xOffset_ = x - width + width / 3;
    }
    viewport()->update();
}

void ListTextView::SetCaret(Position position, bool keepAnchor) {
    position.line = std::clamp<qsizetype>(position.line, 0, LineCount() - 1);
    position.column = std::clamp<qsizetype>(position.column, 0, Line(position.line).size());
    caret_ = position;
    // Without keepAnchor the selection collapses onto the caret.
    if (!keepAnchor) {
        anchor_ = position;
    }
    EnsureCaretVisible();
}

void ListTextView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const Position from = std::min(anchor_, caret_);
    const Position to = std::max(anchor_, caret_);
    const qsizetype first = FirstVisibleLine();
    // One line more than fit whole is drawn, so a partly visible line shows at the bottom. Only
    // these lines are laid out, so a paint costs the lines in sight, not the text's size.
    const qsizetype last = std::min(LineCount() - 1, first + VisibleLines());
    for (qsizetype line = first; line <= last; ++line) {
        QTextLayout layout;
        LayOutLine(layout, line);
        QList<QTextLayout::FormatRange> selections;
        if (from != to && line >= from.line && line <= to.line) {
            QTextLayout::FormatRange range;
            range.start = line == from.line ? static_cast<int>(from.column) : 0;
            // A selection that goes on past the line end shows the line break as one blank.
            range.length = (line == to.line ? static_cast<int>(to.column)
                                            : static_cast<int>(layout.text().size()) + 1) -
                           range.start;
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections.append(range);
        }
        const QPointF at(kMargin - xOffset_, kMargin + (line - first) * LineHeight());
        painter.setPen(palette().color(QPalette::Text));
        layout.draw(&painter, at, selections);
        // The caret shows only with focus; focusInEvent and focusOutEvent repaint for this.
        if (hasFocus() && line == caret_.line) {
            layout.drawCursor(&painter, at, static_cast<int>(caret_.column));
        }
    }
}

void ListTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new height changes VisibleLines(), so the range and page step are recomputed.
    UpdateScrollBar();
}

void ListTextView::keyPressEvent(QKeyEvent* event) {
    // The anchor goes to the start and the caret to the end while keeping the anchor, which
    // selects everything.
    if (event == QKeySequence::SelectAll) {
        anchor_ = Position{};
        SetCaret(End(), true);
        return;
    }
    if (event == QKeySequence::Copy) {
        // Copying with nothing selected leaves the clipboard as it was.
        if (caret_ != anchor_) {
            QApplication::clipboard()->setText(SelectedText());
        }
        return;
    }
    const bool select = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    Position to = caret_;
    switch (event->key()) {
        case Qt::Key_Left:
            if (to.column > 0) {
                --to.column;
            } else if (to.line > 0) {
                to = Position{to.line - 1, Line(to.line - 1).size()};
            }
            break;
        case Qt::Key_Right:
            if (to.column < Line(to.line).size()) {
                ++to.column;
            } else if (to.line + 1 < LineCount()) {
                to = Position{to.line + 1, 0};
            }
            break;
        case Qt::Key_Up:
            // Up and Down keep the column number, not the x position; SetCaret clamps it to the
            // new line.
            --to.line;
            break;
        case Qt::Key_Down:
            ++to.line;
            break;
        case Qt::Key_PageUp:
            to.line -= VisibleLines();
            break;
        case Qt::Key_PageDown:
            to.line += VisibleLines();
            break;
        case Qt::Key_Home:
            to = control ? Position{} : Position{to.line, 0};
            break;
        case Qt::Key_End:
            to = control ? End() : Position{to.line, Line(to.line).size()};
            break;
        default:
            // Everything else (Esc, Tab, Enter) is the dialog's.
            event->ignore();
            return;
    }
    // With Shift held, the selection is extended from the existing anchor.
    SetCaret(to, select);
}

void ListTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        SetCaret(PositionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    }
}

void ListTextView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        // Dragging extends the selection from the pressed place, and SetCaret scrolls the view
        // along with it.
        SetCaret(PositionAt(event->position().toPoint()), true);
    }
}

void ListTextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void ListTextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ListTextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // A new font changes LineHeight(), and with it the visible lines and the scroll range.
    if (event->type() == QEvent::FontChange) {
        UpdateScrollBar();
        viewport()->update();
    }
}

}  // namespace shell
