#include "chartkit.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct KitState
{
    ChartKit::Loader loader;
    bool asked = false;
    ChartKit *kit = nullptr;
    QString error;
};

KitState &state()
{
    static KitState s;
    return s;
}

// In the chart's place: the host sees why there is no chart, and the rest of
// the scoreboard works on.
void sayWhy(QWidget &place, const QString &what, const QString &why)
{
    auto *layout = new QVBoxLayout(&place);
    auto *label = new QLabel(what % u" cannot be drawn: "_s % why);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

class MissingCourseView : public CourseView
{
public:
    MissingCourseView(const QString &why, QWidget *parent)
        : CourseView(parent)
    {
        setObjectName(u"courseChart"_s);
        sayWhy(*this, u"The game's course"_s, why);
    }
    void follow(const GameCourse &, std::optional<qint64>) override {}
    std::optional<QList<QPointF>> line(const QString &) const override { return std::nullopt; }
    std::optional<QPen> linePen(const QString &) const override { return std::nullopt; }
    QList<std::pair<QString, QPen>> legend() const override { return {}; }
    QList<QPointF> alertRule() const override { return {}; }
    QPointF axisEnds() const override { return {}; }
    void setTitle(const QString &) override {}
    void paintChart(QPainter &painter, const QRectF &target) override
    {
        // The picture is the widget itself, label and all, stretched to the target. The source is
        // the pixmap's own rect, in device pixels, so a high-density screen's grab is taken whole.
        const QPixmap shown = grab();
        painter.drawPixmap(target, shown, QRectF(shown.rect()));
    }
};

class MissingDiceBars : public DiceBars
{
public:
    MissingDiceBars(const QString &why, QWidget *parent)
        : DiceBars(parent)
    {
        sayWhy(*this, u"How the pigs landed"_s, why);
    }
    void showBars(const QList<qreal> &, const QList<qreal> &, qreal) override {}
    QList<qreal> countTicks() const override { return {}; }
};

} // namespace

void ChartKit::setLoader(Loader loader)
{
    // Replacing the whole state also forgets the old kit and error, so the next view asks the new
    // loader.
    state() = KitState{std::move(loader), false, nullptr, QString()};
}

ChartKit *ChartKit::kit(QString *error)
{
    KitState &s = state();
    if (!s.asked) {
        // Set before the call, so a failed load is not tried again for each view, and a loader
        // that came back here would get null instead of recursing.
        s.asked = true;
        if (s.loader)
            s.kit = s.loader(&s.error);
        // A null kit leaves here with a reason, whether no loader was set or it failed without
        // giving one.
        if (!s.kit && s.error.isEmpty())
            s.error = u"this program has no charts"_s;
    }
    *error = s.error;
    return s.kit;
}

CourseView *ChartKit::courseView(QWidget *parent)
{
    QString why;
    if (ChartKit *k = kit(&why))
        return k->makeCourseView(parent);
    return new MissingCourseView(why, parent);
}

DiceBars *ChartKit::diceBars(const QStringList &positions, QWidget *parent)
{
    QString why;
    if (ChartKit *k = kit(&why))
        return k->makeDiceBars(positions, parent);
    return new MissingDiceBars(why, parent);
}
