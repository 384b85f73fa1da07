#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

// An IPv4 client reaching a dual-stack server shows up as ::ffff:a.b.c.d; this is a.b.c.d.
QHostAddress unmapped(const QHostAddress& address);

// The addresses allowed to connect to the relay server: single addresses or networks in CIDR form,
// separated by commas. Without a setting: this computer and the private networks of a school LAN.
class AllowList {
public:
    static const QString defaultText;

    // False, with the entry that is no address or network, when the text cannot be read.
    bool parse(const QString& text, QString* badEntry = nullptr);
    bool allows(const QHostAddress& address) const;

private:
    QList<QPair<QHostAddress, int>> m_networks;
};
