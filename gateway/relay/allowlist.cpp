/*
 * Parses a comma-separated list of subnets and single addresses, then tells whether a peer falls
 * inside one of them. IPv4-mapped IPv6 peers are compared as IPv4.
 */
#include "gateway/relay/allowlist.h"

#include <QStringList>

const QString AllowList::defaultText =
    QStringLiteral("127.0.0.0/8, ::1, 10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16, fc00::/7, fe80::/10");

// Parsing is all or nothing: on the first bad entry it returns false, names the entry, and leaves
// the earlier list untouched. Empty text gives an empty list, which allows no address.
bool AllowList::parse(const QString& text, QString* badEntry) {
    QList<QPair<QHostAddress, int>> networks;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString entry = part.trimmed();
        if (entry.isEmpty())
            continue;
        QPair<QHostAddress, int> network = QHostAddress::parseSubnet(entry);
        if (network.first.isNull()) {
            const QHostAddress single(entry);
            if (single.isNull()) {
                if (badEntry)
                    *badEntry = entry;
                return false;
            }
            // A single address becomes a /32 or /128 network.
            network = {single, single.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128};
        }
        networks.append(network);
    }
    m_networks = networks;
    return true;
}

QHostAddress unmapped(const QHostAddress& address) {
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4) : address;
}

bool AllowList::allows(const QHostAddress& address) const {
    const QHostAddress peer = unmapped(address);
    for (const auto& network : m_networks)
        if (peer.isInSubnet(network))
            return true;
    return false;
}
