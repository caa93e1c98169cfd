// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an SVG drawing of the chart holds, as the tests count it: how often
// the whole canvas is cleared (a rectangle over the view box) and every
// text with the number of times it is written.
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <map>
#include <string>

namespace qmr::test {

struct SvgDrawing {
    bool Read = false;  // well-formed to its end
    int CanvasClears = 0;
    std::map<std::string, int> Texts;
};

inline SvgDrawing ReadSvgDrawing(const QByteArray& bytes) {
    SvgDrawing drawing;
    QXmlStreamReader xml(bytes);
    QString width, height;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            const QStringList box = a.value("viewBox").toString().split(' ');
            if (box.size() == 4) width = box[2], height = box[3];
        } else if (xml.name() == QLatin1String("rect")) {
            drawing.CanvasClears += a.value("x") == QLatin1String("0") && a.value("y") == QLatin1String("0") &&
                                    a.value("width") == width && a.value("height") == height;
        } else if (xml.name() == QLatin1String("text")) {
            ++drawing.Texts[xml.readElementText().trimmed().toStdString()];
        }
    }
    drawing.Read = !xml.hasError();
    return drawing;
}

}  // namespace qmr::test
