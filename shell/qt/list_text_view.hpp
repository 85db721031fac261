// A read-only view of a long text that lays out only the lines in sight: the list viewer's
// field for lists too long for a text document to hold at ease.
#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <vector>

class QTextLayout;

namespace shell {

class ListTextView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // A place in the text: a line and a character position in it.
    struct Position {
        qsizetype line = 0;
        qsizetype column = 0;
        friend bool operator==(const Position&, const Position&) = default;
        friend auto operator<=>(const Position&, const Position&) = default;
    };

    explicit ListTextView(QWidget* parent = nullptr);

    // The text, lines separated by line feeds; a final line feed ends an empty last line, as
    // in a text field. The caret goes to the start.
    void SetText(QString text);
    const QString& Text() const { return text_; }
    qsizetype LineCount() const { return static_cast<qsizetype>(starts_.size()); }
    QString Line(qsizetype line) const;

    void SetTabStopDistance(qreal distance);
    qreal TabStopDistance() const { return tabStop_; }

    Position Caret() const { return caret_; }
    // Moves the caret (with keepAnchor, extending the selection) and scrolls it into view.
    void SetCaret(Position position, bool keepAnchor = false);
    Position End() const;
    QString SelectedText() const;
    // The first line in sight, and how many pixels the text is scrolled sideways.
    qsizetype FirstVisibleLine() const;
    int HorizontalOffset() const { return xOffset_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int LineHeight() const;
    int VisibleLines() const;
    // The line laid out in the view's font with its tab stops, on one line.
    void LayOutLine(QTextLayout& layout, qsizetype line) const;
    qreal CaretX(Position position) const;
    Position PositionAt(const QPoint& point) const;
    void UpdateScrollBar();
    void EnsureCaretVisible();

    QString text_;
    std::vector<qsizetype> starts_;  // where each line starts in text_
    qreal tabStop_ = 80;
    Position caret_;
    Position anchor_;
    int xOffset_ = 0;
};

}  // namespace shell
