#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace orv {

class TSYSResources;
class TSoftDistribution;

// The About box: the dealer's title picture, the software's and the dealer's names, the
// program's version and the installation's statement as simple HTML.
class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(TSYSResources *res, QWidget *parent = nullptr);

    // Fills the box from the distribution record and shows it modally.
    int Execute(const TSoftDistribution &distribution);
    // The same filling without showing.
    void Fill(const TSoftDistribution &distribution);

    // "Version: %d.%d%d Build %d" of a file version "major.minor.release.build"; empty for an
    // empty or unreadable version ("-1").
    static QString VersionLabelText(const std::string &fileVersion);
    // The version of this build as "major.minor.release.build".
    static std::string BuildVersion();
    // `statement` with every "<CompShortName>" (in any letter case) replaced by `shortName`.
    static QString StatementText(const QString &statement, const QString &shortName);

    QLabel *PictureLabel() const { return m_picture; }
    QLabel *SoftNameLabel() const { return m_softName; }
    QLabel *CompanyLabel() const { return m_company; }
    QLabel *VersionLabel() const { return m_version; }
    QTextBrowser *StatementPanel() const { return m_statement; }

private:
    QLabel *m_picture = nullptr;
    QLabel *m_softName = nullptr;
    QLabel *m_company = nullptr;
    QLabel *m_version = nullptr;
    QTextBrowser *m_statement = nullptr;
};

} // namespace orv
