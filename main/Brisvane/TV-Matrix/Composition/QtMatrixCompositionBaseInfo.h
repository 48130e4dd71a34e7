#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;

namespace VogGUI {
class VogLineEdit;
}

// Step 1 of the wall wizard: the wall's name. It proposes the first free "Untitled n", keeps
// characters that the decoder's wall names cannot carry out of the edit, and gives the wizard
// its name checks. The wall-type choice and the screen-number switch of the form stay hidden.
class QtMatrixCompositionBaseInfo : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxNameCharacters = 200;
    static constexpr int kMaxNameBytes = 64;

    explicit QtMatrixCompositionBaseInfo(QWidget *parent = nullptr);

    // The names of the walls that exist; the edit then proposes a free default name.
    void SetExistingNames(const QStringList &names);
    void SetName(const QString &name, const QString &description);
    // The edit's text without leading and trailing white space; the description is left alone.
    void GetName(QString &name, QString &description) const;
    QString GetNameText() const;
    // Stores the trimmed name; false (after telling the user) when it is empty or over 64 UTF-8
    // bytes.
    bool CheckNameLength();
    // True (after telling the user) when the name as typed belongs to an existing wall.
    bool CheckNameExists() const;
    // The same for the stored (trimmed) name.
    bool CheckStoredNameExists() const;

    bool IsSingleWall() const { return m_bSingleWall; }
    QString StoredName() const { return m_strName; }
    void SetStoredName(const QString &name) { m_strName = name; }
    VogGUI::VogLineEdit *NameEdit() const { return m_editTVWallName; }

private:
    static void Say(const QString &text);
    bool IsTaken(const QString &name) const;

    bool m_bSingleWall = true;
    QString m_strName;
    QStringList m_listExistingNames;
    QButtonGroup *m_pTypeGroup;
    VogGUI::VogLineEdit *m_editTVWallName;
};
