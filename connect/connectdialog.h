#pragma once

#include "recentrooms.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;
class QSpinBox;
class SecretStore;

// The room to connect to, for a program started without a command line: the
// server, TLS, the channel, the nick (and for a player the host's nick), the
// password, and the rooms entered before. What was entered is kept in the
// settings; a password only in the secret store, and only when asked to.
class ConnectDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Role { Host, Player };

    struct Choice
    {
        bool practice = false; // the host chose the simulated room
        RoomEntry room;
        QString password; // empty for none
        QString accountPassword;

        // The room as the program's own options give it, so a start from the
        // dialog goes the way a start from the command line goes.
        QStringList arguments(Role role) const;
    };

    ConnectDialog(Role role, QSettings &settings, SecretStore &secrets, QWidget *parent = nullptr);

    Choice choice() const;
    // What the dialog says of the keyring; empty while it answers.
    QString keyringNote() const;
    // The card's command line for the room as entered; for the host's
    // dialog also the words to send when players may play by words.
    QString commandLine() const;
    void setPlainWords(bool on);
    // Why the room refused the last start with what the dialog holds, said
    // in it while nothing is missing; empty for none.
    void setRefusal(const QString &why);

    static inline const QString kNoKeyring =
        QStringLiteral("No keyring answers: the password is asked for each time and kept nowhere.");

private:
    void fill(const RoomEntry &room);
    RoomEntry entered() const;
    void check();
    void heardFromStore();
    void connectNow();

    Role m_role;
    QSettings &m_settings;
    SecretStore &m_secrets;
    QList<RoomEntry> m_recent;
    bool m_practice = false;
    bool m_plainWords = false;
    QComboBox *m_rooms = nullptr;
    QLineEdit *m_server = nullptr;
    QSpinBox *m_port = nullptr;
    QCheckBox *m_tls = nullptr;
    QLineEdit *m_channel = nullptr;
    QLineEdit *m_nick = nullptr;
    QLineEdit *m_hostNick = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_account = nullptr;
    QLineEdit *m_accountPassword = nullptr;
    QCheckBox *m_remember = nullptr;
    QLabel *m_keyring = nullptr;
    QLabel *m_problem = nullptr;
    QLabel *m_joinHint = nullptr;
    QPushButton *m_connect = nullptr;
    QString m_refusal;
};
