/*
 * Shows a fixed-size information dialog whose body is one picture painted in code by infoPicture.
 * The picture has a blue gradient, a crescent, the program name, the running version and a wrapped
 * description. The constructor places the picture under a heading, with one button that accepts
 * the dialog.
 */
#include "admin/core/tfinfo.h"
#include "common/buttonpanel.h"
#include "common/headingpanel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace info {
// Shown when the program did not set its version.
constexpr const char* fallbackVersion = "0.1";
} // namespace info

QPixmap Tfinfo::infoPicture() {
    const QSize size(460, 230);
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, size.height());
    background.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    background.setColorAt(1, QColor(0x0b, 0x2a, 0x55));
    // The gradient fill covers the whole pixmap, so its uninitialised contents need no earlier
    // fill.
    p.fillRect(picture.rect(), background);
    // A crescent over the name: the boarding school's sign.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xc9, 0x4c));
    QPainterPath moon;
    moon.addEllipse(QRectF(28, 34, 64, 64));
    QPainterPath shadow;
    shadow.addEllipse(QRectF(44, 26, 60, 60));
    // A circle centred at (74, 56) with radius 30 is cut from one centred at (60, 66) with radius
    // 32. What remains is a crescent lit on its lower left.
    p.drawPath(moon.subtracted(shadow));

    // When the application version is empty, the line reads "Versi 0.1".
    const QString version = QCoreApplication::applicationVersion().isEmpty()
                                ? QString::fromLatin1(info::fallbackVersion)
                                : QCoreApplication::applicationVersion();
    QFont title = p.font();
    title.setPointSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // The text boxes start right of the crescent at x 112. They are 330 pixels wide, which is 130
    // less than the picture.
    p.drawText(QRect(112, 30, size.width() - 130, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kalvoro"));
    QFont normal = p.font();
    normal.setPointSize(11);
    normal.setBold(false);
    p.setFont(normal);
    p.setPen(QColor(0xf2, 0xc9, 0x4c));
    p.drawText(QRect(114, 84, size.width() - 130, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Versi ") + version);
    p.setPen(QColor(0xdb, 0xe8, 0xf9));
    p.drawText(QRect(28, 122, size.width() - 56, 90), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Sistem administrasi pondok pesantren dan sekolah: data santri, pembayaran, tabungan, "
                              "akuntansi, perizinan dan pelanggaran, perpustakaan, penilaian, presensi, "
                              "serta SMS ke orang tua."));
    // The painter is ended before returning, so painting on the pixmap is finished before it is
    // returned.
    p.end();
    return picture;
}

Tfinfo::Tfinfo(QWidget* parent) : QDialog(parent), picture(new QLabel(this)) {
    setObjectName(QStringLiteral("finfo"));
    setWindowTitle(QStringLiteral("Info"));
    picture->setObjectName(QStringLiteral("imginfo"));
    picture->setPixmap(infoPicture());
    picture->setAlignment(Qt::AlignCenter);

    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    okButton = buttons->addButton(QStringLiteral("btnok"), QStringLiteral("Ok"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        new HeadingPanel(QStringLiteral("Info"), QStringLiteral("Digunakan Untuk Melihat Info Software"), this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 10);
    body->addWidget(picture);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    // Fixing the size to the layout's size hint makes the dialog exactly as big as the picture,
    // heading and buttons need.
    setFixedSize(sizeHint());

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}
