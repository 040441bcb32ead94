#pragma once
// The tests of the count library: text decoding, manuscript decoding and line splitting, ruby
// removal, the line counter, page arithmetic and display texts, and the refresh with its
// failure semantics. One test class; its slots are defined by topic in the tst_*.cpp files.

#include <QObject>

namespace fumikazo {

class TestCount : public QObject {
    Q_OBJECT

private slots:
    // textcodec
    void decodeText_data();
    void decodeText();
    void utf8Validity_data();
    void utf8Validity();
    void cp932TableMatchesIcu_data();
    void cp932TableMatchesIcu();
    void cp932RandomBytesMatchIcu();
};

} // namespace fumikazo
