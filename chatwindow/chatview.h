#pragma once

#include <QPlainTextEdit>

// A room's chat as a reader follows it: read-only, wrapped at its width, and
// kept at the newest line as lines come and as the window is made smaller
// or larger, unless the reader has scrolled back to read, who is left where
// they are.
class ChatView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit ChatView(QWidget *parent = nullptr);

    void addLine(const QString &line);
    // Whether the newest line is in view: the view follows the lines to come.
    bool atNewest() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void keepNewest(bool wasAtNewest);
};
