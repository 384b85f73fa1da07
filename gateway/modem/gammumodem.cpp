/*
 * Drives a GSM modem through libgammu from a dedicated thread. GammuModem owns the thread and a
 * GammuWorker moved onto it; call() queues each request to the worker as a job and spins a local
 * event loop until the result is queued back or the time runs out. The worker also polls the modem
 * on a timer and hands new messages and USSD replies back as queued signals. Per message, it keeps
 * the storage locations of its parts until the gateway acknowledges or holds it.
 */
#include "gateway/modem/gammumodem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <atomic>
#include <gammu.h>
#include <limits>
#include <memory>

namespace {

// Gammu's text buffers hold UCS-2, big-endian, ended by two zero bytes.
void toGammu(unsigned char* out, size_t capacity, const QString& text) {
    // A character is written only if it and the two-byte end mark still fit: with capacity 10,
    // four characters go in and the end mark sits at bytes 8 and 9; a fifth character is dropped.
    size_t at = 0;
    for (const QChar c : text) {
        if (at + 4 > capacity)
            break;
        out[at++] = static_cast<unsigned char>(c.unicode() >> 8);
        out[at++] = static_cast<unsigned char>(c.unicode() & 0xff);
    }
    out[at] = out[at + 1] = 0;
}

QString fromGammu(const unsigned char* in) {
    QString text;
    // Reads big-endian pairs until a pair of zero bytes, so the input must carry that end mark.
    for (size_t i = 0; in[i] || in[i + 1]; i += 2)
        text += QChar(char16_t((in[i] << 8) | in[i + 1]));
    return text;
}

// Characters of the GSM 7-bit alphabet (basic set and the escaped extension); anything else needs Unicode.
bool fitsGsmAlphabet(const QString& text) {
    static const QString gsm = QString::fromUtf8(
        "@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞ ÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§"
        "¿abcdefghijklmnopqrstuvwxyzäöñüà^{}\\[~]|€\f");
    // One character outside the set is enough to send the whole message as Unicode.
    for (const QChar c : text)
        if (!gsm.contains(c))
            return false;
    return true;
}

QString errorText(GSM_Error error) {
    return QString::fromUtf8(GSM_ErrorString(error));
}

} // namespace

// Lives on the modem's thread and is the only one to touch the gammu state machine.
class GammuWorker : public QObject {
public:
    explicit GammuWorker(GammuModem* modem) : m_modem(modem), m_poll(this) {
        connect(&m_poll, &QTimer::timeout, this, &GammuWorker::poll);
    }
    ~GammuWorker() override { close(); }

    int open(const QString& port, int pollMs, QString& error) {
        // Closing first lets Connect() be called again without leaving an earlier state machine
        // open.
        close();
        m_state = GSM_AllocStateMachine();
        if (!m_state) {
            error = QStringLiteral("Gammu tidak dapat dimulai");
            return 0;
        }
        GSM_Config* config = GSM_GetConfig(m_state, 0);
        m_device = port.toLocal8Bit();
        config->Device = strdup(m_device.constData());
        // Only the port comes from the caller; the AT connection speed is fixed here.
        config->Connection = strdup("at115200");
        config->Model[0] = 0;
        config->SyncTime = FALSE;
        config->LockDevice = FALSE;
        config->StartInfo = FALSE;
        GSM_SetConfigNum(m_state, 1);
        // On failure the new state machine is freed and m_state stays null, so later sends and
        // USSD requests fail with the not-connected error.
        const GSM_Error result = GSM_InitConnection(m_state, 1);
        if (result != ERR_NONE) {
            error = errorText(result);
            GSM_FreeStateMachine(m_state);
            m_state = nullptr;
            return 0;
        }
        // Both callbacks get this worker as their context and run on this thread during gammu's
        // device reads.
        GSM_SetSendSMSStatusCallback(m_state, &GammuWorker::sendStatus, this);
        GSM_SetIncomingUSSDCallback(m_state, &GammuWorker::incomingUssd, this);
        GSM_SetIncomingUSSD(m_state, TRUE);
        m_poll.start(pollMs);
        return 1;
    }

    void close() {
        m_poll.stop();
        if (!m_state)
            return;
        GSM_TerminateConnection(m_state);
        GSM_FreeStateMachine(m_state);
        m_state = nullptr;
    }

    int send(const QString& number, const QString& text, int partTimeoutMs, QString& error) {
        // Reset first, so a send that fails before any part reports 0 of 0; both counters are
        // atomic because GammuModem reads them from its own thread.
        m_partsSent = 0;
        m_parts = 0;
        if (!m_state) {
            error = QStringLiteral("Modem Not Connect");
            return 0;
        }
        // Long texts go as a concatenated message; characters outside the GSM alphabet as Unicode.
        auto buffer = std::make_unique<unsigned char[]>((text.size() + 1) * 2 + 2);
        toGammu(buffer.get(), (text.size() + 1) * 2 + 2, text);
        GSM_MultiPartSMSInfo info;
        GSM_ClearMultiPartSMSInfo(&info);
        info.Class = -1;
        info.EntriesNum = 1;
        info.UnicodeCoding = fitsGsmAlphabet(text) ? FALSE : TRUE;
        info.Entries[0].ID = SMS_ConcatenatedTextLong;
        info.Entries[0].Buffer = buffer.get();
        auto parts = std::make_unique<GSM_MultiSMSMessage>();
        GSM_Error result = GSM_EncodeMultiPartSMS(nullptr, &info, parts.get());
        if (result != ERR_NONE) {
            error = errorText(result);
            return 0;
        }
        GSM_SMSC smsc{};
        smsc.Location = 1;
        const bool haveSmsc = GSM_GetSMSC(m_state, &smsc) == ERR_NONE;
        m_parts = parts->Number;
        // A part the network is still working on is waited for (up to its own bound): counting it as failed
        // would send the whole message again.
        for (int i = 0; i < parts->Number; ++i) {
            GSM_SMSMessage& part = parts->SMS[i];
            // The service centre read from the modem is copied into each part; when it cannot be
            // read, the part refers to the modem's stored centre at location 1.
            if (haveSmsc)
                CopyUnicodeString(part.SMSC.Number, smsc.Number);
            else
                part.SMSC.Location = 1;
            toGammu(part.Number, sizeof(part.Number), number);
            part.PDU = SMS_Submit;
            // sendStatus() replaces ERR_TIMEOUT when the modem reports on this part; until then
            // the device is read, blocking, up to the part's deadline.
            m_sendResult = ERR_TIMEOUT;
            result = GSM_SendSMS(m_state, &part);
            if (result != ERR_NONE) {
                error = errorText(result);
                return 0;
            }
            const QDeadlineTimer deadline(partTimeoutMs);
            while (m_sendResult == ERR_TIMEOUT && !deadline.hasExpired())
                GSM_ReadDevice(m_state, TRUE);
            if (m_sendResult != ERR_NONE) {
                error = m_sendResult == ERR_TIMEOUT ? QStringLiteral("Modem tidak melaporkan pengiriman")
                                                    : QStringLiteral("Modem menolak pesan (kode %1)").arg(m_sendStatus);
                return 0;
            }
            // Counts the parts the modem took, so a failure at the third of four parts leaves 2.
            m_partsSent = i + 1;
        }
        return 1;
    }

    int ussd(const QString& code, QString& error) {
        if (!m_state) {
            error = QStringLiteral("Modem Not Connect");
            return 0;
        }
        QByteArray text = code.toLatin1();
        const GSM_Error result = GSM_DialService(m_state, text.data());
        if (result != ERR_NONE) {
            error = errorText(result);
            return 0;
        }
        return 1;
    }

private:
    static void sendStatus(GSM_StateMachine*, int status, int, void* self) {
        // status is the network's error code (+CMS ERROR) for a refused message.
        static_cast<GammuWorker*>(self)->m_sendStatus = status;
        // Status 0 means the part was taken; any other value marks it refused, and its code is
        // kept for the error text.
        static_cast<GammuWorker*>(self)->m_sendResult = status == 0 ? ERR_NONE : ERR_UNKNOWN;
    }

    static void incomingUssd(GSM_StateMachine*, GSM_USSDMessage* ussd, void* self) {
        // Runs on the worker thread; the text is copied, and the signal is emitted on the modem's
        // own thread through a queued call.
        const QString text = fromGammu(ussd->Text);
        auto* worker = static_cast<GammuWorker*>(self);
        QPointer<GammuModem> modem = worker->m_modem;
        QMetaObject::invokeMethod(
            modem, [modem, text] { Q_EMIT modem->OnNewUSSD(text); }, Qt::QueuedConnection);
    }

public:
    // A message handed over is removed once the gateway stored it; kept on the modem otherwise.
    void acknowledge(int location, bool stored) {
        // Not stored: the location joins m_held and its entry in m_parts_of stays, so poll keeps
        // skipping it.
        if (!stored) {
            m_held.insert(location);
            return;
        }
        // Stored: every part of the message is deleted from folder 0 at its recorded location.
        const QList<int> locations = m_parts_of.take(location);
        m_held.remove(location);
        if (!m_state)
            return;
        auto sms = std::make_unique<GSM_SMSMessage>();
        for (const int at : locations) {
            *sms = {};
            sms->Folder = 0;
            sms->Location = at;
            GSM_DeleteSMS(m_state, sms.get());
        }
    }

    // Held messages are read and handed over again at the next poll.
    void release() {
        // Dropping their entries from m_parts_of is what lets poll hand these messages over again.
        for (const int location : std::as_const(m_held))
            m_parts_of.remove(location);
        m_held.clear();
    }

    std::atomic<int> m_partsSent{0};
    std::atomic<int> m_parts{0};

private:
    // New messages are read and handed over; USSD answers come in on the way. A message handed over
    // and not yet stored is not handed over twice.
    void poll() {
        if (!m_state)
            return;
        // Reads pending data without blocking, so USSD replies reach incomingUssd between polls
        // for messages.
        GSM_ReadDevice(m_state, FALSE);
        auto messages = std::make_unique<GSM_MultiSMSMessage>();
        bool start = true;
        // At most 256 messages per poll, so a modem that keeps answering cannot hold the thread
        // forever.
        for (int guard = 0; guard < 256; ++guard) {
            *messages = {};
            if (GSM_GetNextSMS(m_state, messages.get(), start ? TRUE : FALSE) != ERR_NONE)
                break;
            start = false;
            QString text;
            for (int i = 0; i < messages->Number; ++i)
                text += fromGammu(messages->SMS[i].Text);
            if (messages->Number < 1)
                continue;
            const GSM_SMSMessage& first = messages->SMS[0];
            // A message is known by its first part's location; one still in m_parts_of was handed
            // over and not yet released, so it is skipped.
            if (m_parts_of.contains(first.Location))
                continue;
            QList<int> locations;
            for (int i = 0; i < messages->Number; ++i)
                locations << messages->SMS[i].Location;
            m_parts_of.insert(first.Location, locations);
            const QString number = fromGammu(first.Number);
            // The year is written as is and the rest are zero-padded to two digits: month 3, day 7
            // and hour 9 come out as 03, 07 and 09.
            const QString time = QStringLiteral("%1-%2-%3 %4:%5:%6")
                                     .arg(first.DateTime.Year)
                                     .arg(first.DateTime.Month, 2, 10, QLatin1Char('0'))
                                     .arg(first.DateTime.Day, 2, 10, QLatin1Char('0'))
                                     .arg(first.DateTime.Hour, 2, 10, QLatin1Char('0'))
                                     .arg(first.DateTime.Minute, 2, 10, QLatin1Char('0'))
                                     .arg(first.DateTime.Second, 2, 10, QLatin1Char('0'));
            const int folder = first.Folder;
            const int location = first.Location;
            const int coding = first.Coding;
            const int state = first.State;
            // The modem may be gone by the time the queued call runs, hence the QPointer check
            // inside.
            QPointer<GammuModem> modem = m_modem;
            QMetaObject::invokeMethod(
                modem,
                [=] {
                    if (modem)
                        Q_EMIT modem->OnNewSMSReceived(folder, location, number, text, time, QString(), coding, state);
                },
                Qt::QueuedConnection);
        }
    }

    GammuModem* m_modem;
    QTimer m_poll;
    GSM_StateMachine* m_state = nullptr;
    QByteArray m_device;
    // Messages handed over (by the location of their first part) with the locations of all their parts.
    QHash<int, QList<int>> m_parts_of;
    QSet<int> m_held;
    volatile GSM_Error m_sendResult = ERR_NONE;
    volatile int m_sendStatus = 0;
};

GammuModem::GammuModem(QObject* parent) : Modem(parent), m_worker(new GammuWorker(this)) {
    m_thread.setObjectName(QStringLiteral("modem"));
    // The worker has no parent, which moveToThread requires; from here on its timer and queued
    // calls run on m_thread, and it is deleted there when the thread finishes.
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

GammuModem::~GammuModem() {
    // close() is queued, so it runs on the worker's thread after any job already waiting there.
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { w->close(); }, Qt::QueuedConnection);
    m_thread.quit();
    // A modem stuck in a call is left behind rather than holding up the program's end.
    if (!m_thread.wait(5000))
        m_thread.terminate();
}

int GammuModem::call(const std::function<int(GammuWorker&, QString& error)>& job, int waitMs) {
    struct Answer {
        bool done = false;
        int result = 0;
        QString error;
    };
    // Shared because the reply can arrive after call() returned; the QPointer lets that reply find
    // the loop gone instead of quitting a destroyed one.
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, job, answer, waiting] {
            QString error;
            const int result = job(*worker, error);
            // Answered on the program's thread, where the caller may have stopped waiting long ago.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [answer, result, error, waiting] {
                    answer->done = true;
                    answer->result = result;
                    answer->error = error;
                    if (waiting)
                        waiting->quit();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    // The single-shot timer bounds the wait at waitMs, or at timeoutMs when waitMs is negative;
    // meanwhile the loop keeps the window's events running.
    QTimer::singleShot(waitMs < 0 ? timeoutMs : waitMs, &loop, &QEventLoop::quit);
    if (!answer->done)
        loop.exec();
    // A late reply still fills answer afterwards but no longer counts; m_answered tells SendSMS
    // that the outcome is unknown.
    m_answered = answer->done;
    setLastError(answer->done ? answer->error : QStringLiteral("Modem tidak menjawab"));
    return answer->done ? answer->result : 0;
}

int GammuModem::Connect() {
    const QString port = portName();
    const int poll = pollMs;
    return call([port, poll](GammuWorker& w, QString& error) { return w.open(port, poll, error); });
}

int GammuModem::SendSMS(const QString& number, const QString& text) {
    // Every part may take its full bound (a Unicode part holds 67 characters); the wait ends when the modem
    // has answered for the last one.
    const int partMs = partTimeoutMs;
    // The bound assumes 67 characters per Unicode part: 200 characters give 200/67+1 = 3 parts, so
    // with the defaults the wait is 3*60000+30000 = 210000 ms, capped at INT_MAX.
    const qint64 mostParts = text.size() / 67 + 1;
    const int waitMs = int(std::min<qint64>(mostParts * partMs + timeoutMs, std::numeric_limits<int>::max()));
    const int result = call(
        [number, text, partMs](GammuWorker& w, QString& error) { return w.send(number, text, partMs, error); }, waitMs);
    if (!m_answered) {
        // No answer in time: the parts are reported as 0 of 0 with the outcome marked unknown.
        setSendReport(0, 0, true);
        setLastError(QStringLiteral("Modem tidak menjawab dalam batas waktu; SMS mungkin sudah terkirim"));
    } else {
        // Read after the worker finished, these are the atomic counters the send left behind.
        setSendReport(m_worker->m_partsSent, m_worker->m_parts);
    }
    return result;
}

void GammuModem::AcknowledgeSMS(int, int location, bool stored) {
    // Queued without waiting; the worker applies acknowledgements in the order they were asked
    // for.
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, location, stored] { w->acknowledge(location, stored); }, Qt::QueuedConnection);
}

void GammuModem::ReleaseHeldSMS() {
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { w->release(); }, Qt::QueuedConnection);
}

int GammuModem::SendUSSD(const QString& code) {
    return call([code](GammuWorker& w, QString& error) { return w.ussd(code, error); });
}

void GammuModem::Disconnect() {
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { w->close(); }, Qt::QueuedConnection);
}
