/*
 * Turns a game's state into a compact JSON object and back. encode lays the game's fields over the
 * window's own entries; decode checks the fields, gives nothing at all if one is wrong, and hands
 * the leftover keys back as the view. The key names stand in the field list of encode, in the
 * checks of decode and in gameKeys, and the three must agree.
 */
#include "snapshotcodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// last is the highest value accepted, so the enum has to run from 0 to last without gaps for each
// accepted number to name a real value.
template<typename E>
bool readEnum(const QJsonObject &o, QLatin1StringView key, E last, E *out)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return false;
    // A number with a fraction, such as 1.5, yields the default -1 and is refused by the range
    // check below.
    const qint64 n = v.toInteger(-1);
    if (n < 0 || n > qint64(last))
        return false;
    *out = E(n);
    return true;
}

std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    // Doubles hold integers exactly up to 2^53, far beyond any score. A file
    // holds none larger: one there has been damaged or edited, and a total
    // near qint64's end would overflow at the next bank.
    const double d = v.toDouble();
    // The range is tested before the cast, because casting a double that qint64 cannot hold is
    // undefined. The negated form also turns away NaN, which fails both comparisons. 2.5 is cast
    // to 2 and refused as different; 3.0 passes.
    if (!(d >= -0x1p53 && d <= 0x1p53) || d != double(qint64(d)))
        return std::nullopt;
    return qint64(d);
}

// A missing key gives an undefined value, which is no number, so it fails like a wrong type. out
// is written only on success.
bool readInteger(const QJsonObject &o, QLatin1StringView key, qint64 *out)
{
    const std::optional<qint64> n = wholeNumber(o.value(key));
    if (!n)
        return false;
    *out = *n;
    return true;
}

// On failure out may hold the strings before the bad item; decode then drops the whole state.
bool readStrings(const QJsonObject &o, QLatin1StringView key, QStringList *out)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return false;
    out->clear();
    for (const QJsonValue item : v.toArray()) {
        if (!item.isString())
            return false;
        out->append(item.toString());
    }
    return true;
}

} // namespace

QByteArray SnapshotCodec::encode(const GameState &s)
{
    QJsonArray scores;
    for (qint64 score : s.scores)
        scores.append(score);
    // What the window keeps of its own stands beside the game's fields, as
    // its panels always have; the game's fields win a clash.
    QJsonObject o = QJsonObject::fromVariantMap(s.view);
    const std::pair<QString, QJsonValue> fields[] = {
        {u"stage"_s, int(s.stage)},
        {u"fixShown"_s, s.fixShown},
        {u"players"_s, QJsonArray::fromStringList(s.players)},
        {u"scores"_s, scores},
        {u"totalPlayers"_s, s.totalPlayers},
        {u"current"_s, s.currentPlayer},
        {u"name"_s, s.currentName},
        {u"round"_s, s.roundCounter},
        {u"marker"_s, s.marker},
        {u"roll"_s, s.rollTotal},
        // A turn with no total to show keeps none.
        {u"saved"_s, s.saved ? QJsonValue(*s.saved) : QJsonValue(QJsonValue::Null)},
        {u"lastBank"_s, s.lastBankTotal},
        {u"pigOne"_s, s.pigOne},
        {u"pigTwo"_s, s.pigTwo},
        {u"valueOne"_s, s.valueOne},
        {u"valueTwo"_s, s.valueTwo},
        {u"state"_s, int(s.playState)},
        {u"choice"_s, int(s.choice)},
        {u"odds"_s, int(s.odds)},
        {u"alert"_s, s.alertAmount},
        {u"delay"_s, s.delay},
        {u"winners"_s, QJsonArray::fromStringList(s.doorPrizeWinners)},
        {u"wordPlayers"_s, QJsonArray::fromStringList(s.wordPlayers)},
    };
    // insert replaces a value already under the key, so this loop has to run after the view has
    // been put in.
    for (const auto &[key, value] : fields)
        o.insert(key, value);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<GameState> SnapshotCodec::decode(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    GameState s;
    // These are read at full width and narrowed or assigned only once the checks have passed, so a
    // large number in the file cannot wrap into the allowed range.
    qint64 pigOne = 0, pigTwo = 0, delay = 0, saved = 0;
    QJsonValue scores = o.value("scores"_L1);
    // The chain stops at the first field that fails, and each bound stands after the read that
    // fills its variable. A null "saved" is a turn with no total, but a missing one is undefined
    // rather than null, so it is refused.
    bool ok = readEnum(o, "stage"_L1, GameState::Stage::Gameplay, &s.stage) && o.value("fixShown"_L1).isBool()
        && readStrings(o, "players"_L1, &s.players) && scores.isArray()
        && readInteger(o, "totalPlayers"_L1, &s.totalPlayers) && readInteger(o, "current"_L1, &s.currentPlayer)
        && o.value("name"_L1).isString() && readInteger(o, "round"_L1, &s.roundCounter)
        && readInteger(o, "roll"_L1, &s.rollTotal)
        && (o.value("saved"_L1).isNull() || readInteger(o, "saved"_L1, &saved))
        && readInteger(o, "lastBank"_L1, &s.lastBankTotal) && readInteger(o, "pigOne"_L1, &pigOne) && pigOne >= 0
        && pigOne <= 5 && readInteger(o, "pigTwo"_L1, &pigTwo) && pigTwo >= 0 && pigTwo <= 5
        && readInteger(o, "valueOne"_L1, &s.valueOne) && readInteger(o, "valueTwo"_L1, &s.valueTwo)
        && readEnum(o, "state"_L1, GameState::PlayState::NoChoiceYet, &s.playState)
        && readEnum(o, "choice"_L1, GameState::Choice::Pass, &s.choice)
        && readEnum(o, "odds"_L1, GameState::Odds::Easy, &s.odds) && o.value("alert"_L1).isString()
        && readInteger(o, "delay"_L1, &delay) && delay >= 1 && delay <= 25
        && readStrings(o, "winners"_L1, &s.doorPrizeWinners);
    if (!ok)
        return std::nullopt;
    for (const QJsonValue v : scores.toArray()) {
        const std::optional<qint64> score = wholeNumber(v);
        if (!score)
            return std::nullopt;
        s.scores.append(*score);
    }
    // Fewer scores than players are accepted, but not more: two players with three scores make the
    // whole snapshot unreadable.
    if (s.scores.size() > s.players.size())
        return std::nullopt;
    s.fixShown = o.value("fixShown"_L1).toBool();
    if (o.value("saved"_L1).isNull())
        s.saved = std::nullopt;
    else
        s.saved = saved;
    // Kept since the marker line was; without it, the host makes it again.
    const QJsonValue marker = o.value("marker"_L1);
    // A missing marker leaves the default in place, while a marker of another type, null included,
    // refuses the snapshot.
    if (marker.isString())
        s.marker = marker.toString();
    else if (!marker.isUndefined())
        return std::nullopt;
    // Kept since players of words were; a file from before holds none.
    if (o.contains("wordPlayers"_L1) && !readStrings(o, "wordPlayers"_L1, &s.wordPlayers))
        return std::nullopt;
    // Whatever else the object holds is the window's.
    static const QLatin1StringView gameKeys[] = {
        "stage"_L1,  "fixShown"_L1, "players"_L1,  "scores"_L1,   "totalPlayers"_L1, "current"_L1,
        "name"_L1,   "round"_L1,    "marker"_L1,   "roll"_L1,     "saved"_L1,        "lastBank"_L1,
        "pigOne"_L1, "pigTwo"_L1,   "valueOne"_L1, "valueTwo"_L1, "state"_L1,        "choice"_L1,
        "odds"_L1,   "alert"_L1,    "delay"_L1,    "winners"_L1,  "wordPlayers"_L1,
    };
    // A game key left out of gameKeys would stay in this copy and come back as part of the view as
    // well.
    QJsonObject view = o;
    for (QLatin1StringView key : gameKeys)
        view.remove(key);
    s.view = view.toVariantMap();
    s.currentName = o.value("name"_L1).toString();
    // The checks above hold both pigs to 0 to 5 and delay to 1 to 25, so narrowing to int loses
    // nothing.
    s.pigOne = int(pigOne);
    s.pigTwo = int(pigTwo);
    s.alertAmount = o.value("alert"_L1).toString();
    s.delay = int(delay);
    return s;
}
