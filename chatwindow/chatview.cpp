#include "chatview.h"

#include <QScrollBar>

ChatView::ChatView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

bool ChatView::atNewest() const
{
    const QScrollBar *bar = verticalScrollBar();
    return bar->value() == bar->maximum();
}

void ChatView::addLine(const QString &line)
{
    const bool wasAtNewest = atNewest();
    appendPlainText(line);
    keepNewest(wasAtNewest);
}

void ChatView::resizeEvent(QResizeEvent *event)
{
    // The text keeps its first line in place as the view changes size: a
    // smaller window would leave the newest lines below the view, and every
    // line after them unseen.
    const bool wasAtNewest = atNewest();
    QPlainTextEdit::resizeEvent(event);
    keepNewest(wasAtNewest);
}

void ChatView::keepNewest(bool wasAtNewest)
{
    if (wasAtNewest)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
