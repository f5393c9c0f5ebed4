#include "pigpicture.h"

#include "cardtexts.h"

#include <QPainter>
#include <QStringBuilder>

// The pictures are in a static library, whose resources the linker would
// otherwise leave out: nothing else refers to them. Outside any namespace,
// as the resource's own functions are.
static int loadPictures()
{
    Q_INIT_RESOURCE(pigs);
    return 0;
}

PigPicture::PigPicture(QWidget *parent)
    : QWidget(parent)
{
    static const int loaded = loadPictures();
    (void)loaded;
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString PigPicture::resourceFor(int code)
{
    static constexpr QStringView kFiles[] = {u"side", u"back", u"trotter", u"snout", u"leaning", u"otherside"};
    if (code < 0 || code >= int(std::size(kFiles)))
        return {};
    return u":/pigs/" % kFiles[code] % u".svg";
}

void PigPicture::setPosition(std::optional<int> code)
{
    if (code && resourceFor(*code).isEmpty())
        code.reset();
    if (code == m_position)
        return;
    m_position = code;
    if (code)
        m_renderer.load(resource());
    const QString name = code ? CardTexts::positionName(*code) : QString();
    setAccessibleName(name);
    setToolTip(name);
    update();
}

QString PigPicture::resource() const
{
    return m_position ? resourceFor(*m_position) : QString();
}

QSize PigPicture::sizeHint() const
{
    // The drawings' own proportions, 3 : 2.
    return {96, 64};
}

void PigPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_position || !m_renderer.isValid()) {
        // The place where a pig will land, so the card does not look broken.
        QPen pen(palette().color(QPalette::Mid), 1, Qt::DashLine);
        painter.setPen(pen);
        painter.drawRoundedRect(QRectF(rect()).adjusted(4.5, 4.5, -4.5, -4.5), 8, 8);
        return;
    }
    const QSizeF size = QSizeF(m_renderer.defaultSize()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QPointF corner((width() - size.width()) / 2, (height() - size.height()) / 2);
    m_renderer.render(&painter, QRectF(corner, size));
}
