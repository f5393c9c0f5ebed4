#pragma once

// The server's numeric replies that the link acts on, by their names in the
// protocol's documents.
namespace IrcNumeric {

enum Code : int {
    Welcome = 1,               // RPL_WELCOME: logged in, under the nick it names
    ISupport = 5,              // RPL_ISUPPORT: what the server supports
    UserHost = 302,            // RPL_USERHOST: nick=+user@host for the nicks asked about
    NamReply = 353,            // RPL_NAMREPLY: some of a channel's members
    EndOfNames = 366,          // RPL_ENDOFNAMES: the end of a channel's members
    NoSuchChannel = 403,       // ERR_NOSUCHCHANNEL
    TooManyChannels = 405,     // ERR_TOOMANYCHANNELS
    ErroneousNickname = 432,   // ERR_ERRONEUSNICKNAME: refused as a name, often too long
    NicknameInUse = 433,       // ERR_NICKNAMEINUSE
    NickCollision = 436,       // ERR_NICKCOLLISION
    UnavailableResource = 437, // ERR_UNAVAILRESOURCE: held for a while after its owner left
    PasswordMismatch = 464,    // ERR_PASSWDMISMATCH: missing or wrong server password
    YoureBanned = 465,         // ERR_YOUREBANNEDCREEP
    YouWillBeBanned = 466,     // ERR_YOUWILLBEBANNED
    ChannelIsFull = 471,       // ERR_CHANNELISFULL
    InviteOnlyChannel = 473,   // ERR_INVITEONLYCHAN
    BannedFromChannel = 474,   // ERR_BANNEDFROMCHAN
    BadChannelKey = 475,       // ERR_BADCHANNELKEY
    BadChannelMask = 476,      // ERR_BADCHANMASK
    NeedRegisteredNick = 477,  // ERR_NEEDREGGEDNICK
    UnknownCommand = 421,      // ERR_UNKNOWNCOMMAND: a server without CAP says so to CAP LS
    LoggedIn = 900,            // RPL_LOGGEDIN: nick!user@host, the account
    LoggedOut = 901,           // RPL_LOGGEDOUT
    NickLocked = 902,          // ERR_NICKLOCKED: the account cannot be used now
    SaslSuccess = 903,         // RPL_SASLSUCCESS
    SaslFail = 904,            // ERR_SASLFAIL: wrong account or password, or no such certificate
    SaslTooLong = 905,         // ERR_SASLTOOLONG
    SaslAborted = 906,         // ERR_SASLABORTED
    SaslAlready = 907,         // ERR_SASLALREADY
    SaslMechanisms = 908,      // RPL_SASLMECHS: the mechanisms the server offers
};

} // namespace IrcNumeric
