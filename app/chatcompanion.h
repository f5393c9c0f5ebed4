#pragma once

#include "game/roomlistener.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class ChatWindow;
class HostProgram;
class QCommandLineParser;

// The room's chat window as the program opens it on IRC: beside the console
// once the console is on the screen, shown unless --no-chat; F3, in the
// console or in the chat window, hides and shows it, and its close box hides
// it. It hears the link's state as a listener of the room.
class ChatCompanion : public QObject, public RoomListener
{
    Q_OBJECT
public:
    static const QString kNoChat;
    static void addOptions(QCommandLineParser &parser);
    static bool shownAtStart(const QCommandLineParser &parser);

    explicit ChatCompanion(bool show);

    // Opens the window once the console is painted, for the channel whose
    // chat text lines() gives and whose new lines lineAdded is told of.
    void open(HostProgram &program, const QString &channel, std::function<QStringList()> lines,
              const std::shared_ptr<std::function<void(const QString &)>> &lineAdded);

    // Null until the console has been painted.
    ChatWindow *window() const;
    void toggle();

    void linkStateChanged(const QString &text) override;

private:
    bool m_show;
    QString m_linkState;
    QPointer<QWidget> m_window;
};

// Tells every listener what the room reports.
class RoomListeners : public RoomListener
{
public:
    explicit RoomListeners(std::initializer_list<RoomListener *> listeners)
        : m_listeners(listeners)
    {}
    void linkStateChanged(const QString &text) override
    {
        for (RoomListener *l : m_listeners)
            l->linkStateChanged(text);
    }
    void linkUp(bool up) override
    {
        for (RoomListener *l : m_listeners)
            l->linkUp(up);
    }
    void memberJoined(const QString &name) override
    {
        for (RoomListener *l : m_listeners)
            l->memberJoined(name);
    }
    void memberLeft(const QString &name) override
    {
        for (RoomListener *l : m_listeners)
            l->memberLeft(name);
    }
    void memberRenamed(const QString &oldName, const QString &newName) override
    {
        for (RoomListener *l : m_listeners)
            l->memberRenamed(oldName, newName);
    }

private:
    std::vector<RoomListener *> m_listeners;
};
