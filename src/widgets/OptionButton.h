#pragma once

#include <QRadioButton>

namespace ms {

// The option button of the window designs: its caption wraps onto further lines where the
// button is too narrow for it, as the designs' narrow options (four characters in 735 twips)
// show theirs, instead of being cut. The caption itself is kept as given.
class OptionButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit OptionButton(const QString& caption, QWidget* parent = nullptr);

    // How the caption is set beside the indicator (the flags of QStyle::drawItemText).
    static constexpr int CaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A press anywhere on the button, its further caption lines included.
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace ms
