/*
 * Supplies the shared look of the lost-permission pages as static helpers that keep no state. Each
 * helper either styles a widget it is given or returns a new one owned by the parent passed in;
 * placing it in a layout is left to the page. The button look is put together from the style
 * templates below, whose %1 stands for the button's object name.
 */
#include "ZEBPermissionPageFrame.h"

#include "ZEBButton.h"
#include "ZEBResourcePaths.h"

#include <QLabel>
#include <QPixmap>

namespace {
// Every template repeats %1, and one arg() call on the joined text fills all of them, so another
// literal %1 in a template would be replaced too.
const char* kFilled = "#%1 {font-size: 18px;font: Bold;border-radius:12px;color: #ffffff;background-color: "
                      "qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 #222225, stop:1 #47474c);}";
const char* kFilledHover = "#%1:hover:!pressed {background-color: qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 "
                           "#3f3f43, stop:1 #4c4c51);color: #ffffff;}";
const char* kOutlined = "#%1 {font-size: 18px;font: Bold;border-radius:12px;color: #ffffff;border: 1px solid "
                        "#33ffffff;padding-left: 32px; padding-right: 32px;padding-top: 1px; padding-bottom: 1px;}";
const char* kOutlinedHover = "#%1:hover:!pressed {background-color: qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 "
                             "#47474c, stop:1 #222225);color: #ffffff;}";
const char* kPressed = "#%1:hover:pressed {background-color: qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 #47474c, "
                       "stop:1 #222225);}";
} // namespace

void ZEBPermissionPageFrame::applyFrame(QWidget* page)
{
    page->setAutoFillBackground(true);
    page->setAttribute(Qt::WA_StyledBackground);
    // The sheet has no selector, so child widgets inherit this background as well unless their own
    // sheet overrides it.
    page->setStyleSheet(QStringLiteral("background-color: #111113"));
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QLabel* ZEBPermissionPageFrame::picture(const QString& image, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    // The pixmap is stretched to the fixed square, so an image that is not square would be
    // distorted.
    label->setScaledContents(true);
    label->setPixmap(QPixmap(resourceImagePath(QStringLiteral("AccessPermission"), image, 3)));
    return label;
}

QLabel* ZEBPermissionPageFrame::centredLabel(const QString& text, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Company names come from the service: never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setStyleSheet(style);
    return label;
}

void ZEBPermissionPageFrame::styleButton(ZEBButton* button, bool outlined)
{
    // The name comes first because the selectors are built from it. Hover excludes the pressed
    // state and pressed requires it, so the two rules never compete.
    button->setObjectName(QStringLiteral("ui_button"));
    const QString sheet = outlined ? QString::fromLatin1(kOutlined) + QString::fromLatin1(kOutlinedHover)
                                   : QString::fromLatin1(kFilled) + QString::fromLatin1(kFilledHover);
    button->setStyleSheet((sheet + QString::fromLatin1(kPressed)).arg(button->objectName()));
}
