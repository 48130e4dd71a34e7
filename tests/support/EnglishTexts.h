#pragma once

#include <QApplication>
#include <QFont>
#include <QString>
#include <QTranslator>

// The client's English and its font (the family it asks for at 12 pixels, which falls back to
// what is installed) for the fixture's life; widgets made meanwhile take both. The translation
// file is the one the build makes, e.g. NIMBREL_LANGUAGE_DIR "/Nimbrel_en.qm".
class EnglishTexts
{
public:
    explicit EnglishTexts(const QString &translationFile)
        : m_previousFont(QApplication::font())
    {
        m_loaded = m_english.load(translationFile);
        if (m_loaded)
            QCoreApplication::installTranslator(&m_english);
        QFont font = m_previousFont;
        font.setFamily(QStringLiteral("Microsoft YaHei"));
        font.setPixelSize(12);
        QApplication::setFont(font);
    }
    ~EnglishTexts()
    {
        QApplication::setFont(m_previousFont);
        if (m_loaded)
            QCoreApplication::removeTranslator(&m_english);
    }
    EnglishTexts(const EnglishTexts &) = delete;
    EnglishTexts &operator=(const EnglishTexts &) = delete;

    // False when the translation file could not be loaded (nothing is then translated).
    bool Loaded() const { return m_loaded; }

private:
    QTranslator m_english;
    const QFont m_previousFont;
    bool m_loaded = false;
};
