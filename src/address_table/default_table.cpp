/*
 * Supplies the built-in address table as a list of lines and, joined from that same list, as one
 * text, so the two forms cannot differ.
 */
#include "address_table/default_table.h"

namespace addresstable {

QStringList DefaultTableLines()
{
    // The catalogue cuts keys by position, so their shape matters: "32105.31" gives model "3210"
    // and caption "3210-5.31". QString() makes an empty separator line, which has no "=" and so no
    // key. The value of a repeated key would never be found, since LookupAddress returns the first
    // match.
    return {
        QStringLiteral("32105.31=00260000"),
        QStringLiteral("32105.36=00260000"),
        QStringLiteral("32106.00=00260000"),
        QString(),
        QStringLiteral("33103.24=00270000"),
        QStringLiteral("33104.02=00270000"),
        QStringLiteral("33104.06=00280000"),
        QStringLiteral("33104.18=00280000"),
        QStringLiteral("33104.19=00280000"),
        QStringLiteral("33104.23=00270000"),
        QStringLiteral("33104.24=00270000"),
        QStringLiteral("33104.35=00270000"),
        QString(),
        QStringLiteral("33303.05=00290000"),
        QString(),
        QStringLiteral("51105.28=00250000"),
        QStringLiteral("51105.29=00250000"),
        QStringLiteral("51105.30=00250000"),
        QString(),
        QStringLiteral("51305.71=00250000"),
        QString(),
        QStringLiteral("61505.22=00270000"),
        QStringLiteral("61505.23=00270000"),
        QString(),
        QStringLiteral("62103.01=00380000"),
        QStringLiteral("62103.04=00380000"),
        QStringLiteral("62104.08=00380000"),
        QString(),
        QStringLiteral("71104.88=003A0000"),
        QStringLiteral("71104.94=003B0000"),
        QStringLiteral("71105.00=003A0000"),
        QStringLiteral("71105.01=003A0000"),
        QString(),
        QStringLiteral("82105.11=00280000"),
        QStringLiteral("82105.16=00280000"),
        QStringLiteral("82105.20=00280000"),
        QStringLiteral("82105.21=00280000"),
        QStringLiteral("82105.25=00280000"),
        QStringLiteral("82105.26=00280000"),
        QString(),
        QStringLiteral("88505.11=00280000"),
        QStringLiteral("88505.16=00280000"),
        QStringLiteral("88505.20=00280000"),
        QStringLiteral("88505.21=00280000"),
        QStringLiteral("88505.25=00280000"),
        QStringLiteral("88505.26=00280000"),
        QStringLiteral(" "),
    };
}

QString DefaultTableText()
{
    // join() adds no '\n' after the last line, so the text ends in the blank and TableLines gives
    // back this same list.
    return DefaultTableLines().join(u'\n');
}

} // namespace addresstable
