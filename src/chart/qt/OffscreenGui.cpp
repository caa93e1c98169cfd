// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/qt/OffscreenGui.h"

#include <QGuiApplication>
#include <cstdlib>

namespace qmr::chart {

namespace {

// Qt's note that the runtime folder is not set says nothing about the chart:
// it is dropped, every other message goes on to Qt's own handler.
QtMessageHandler g_previousHandler = nullptr;

void DropRuntimeFolderNote(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (g_previousHandler) g_previousHandler(type, context, message);
    else qt_message_output(type, context, message);
}

}  // namespace

OffscreenGui::OffscreenGui() {
    if (QGuiApplication::instance()) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    g_previousHandler = qInstallMessageHandler(DropRuntimeFolderNote);
    app_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

OffscreenGui::~OffscreenGui() {
    if (!app_) return;
    app_.reset();
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
}

}  // namespace qmr::chart
