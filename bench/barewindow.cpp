// The yardstick for start-up: the least a Qt Widgets program does to put a
// window on the screen. With --label the window shows one line of text, so
// what the fonts cost is seen apart from the rest.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 480);
    if (QApplication::arguments().contains(u"--label"))
        new QLabel(QStringLiteral("Hogtumble"), &window);
    window.show();
    return app.exec();
}
