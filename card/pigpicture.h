#pragma once

#include <QSvgRenderer>
#include <QWidget>

#include <optional>

// One pig drawn as it landed: a picture for each of the six positions, or
// nothing while there is no throw to show.
class PigPicture : public QWidget
{
    Q_OBJECT
public:
    explicit PigPicture(QWidget *parent = nullptr);

    // The picture of a position code; empty for a code that is none.
    static QString resourceFor(int code);

    void setPosition(std::optional<int> code);
    const std::optional<int> &position() const { return m_position; }
    // The picture shown; empty when none is.
    QString resource() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<int> m_position;
    QSvgRenderer m_renderer;
};
