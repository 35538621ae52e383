/*
 * Declares one class per control kind, each built on TGtkGadget and overriding the Native hooks
 * and helpers where its kind differs. The driver's MakeGadget picks the class from the gadget's
 * kind and passes the style on.
 */
#pragma once
// The control kinds: buttons and check boxes, labels, one-line text fields, the text area and sliders.

#include "ui/widgets/gtk/gtk_gadget.h"

namespace raziz::ui::gtk {

class TGtkButton : public TGtkGadget {
 public:
  using TGtkGadget::TGtkGadget;

 protected:
  void NativeCreate() override;
  void NativeText() override;
  void NativeCheck() override;
  void NativeAccessibleState() override;

 public:
  void ApplyTextColour() override;

 private:
  // Decides at creation which GTK widget is built. It is false for a check box drawn as a push
  // button, and NativeCheck then does nothing.
  bool check_box() const;
  // Null until NativeCreate has run, which ApplyTextColour allows for.
  GtkWidget* label_ = nullptr;
  // Handler id that NativeCheck blocks while it sets the mark, so the core's own change does not
  // come back as a click.
  gulong clicked_ = 0;
};

class TGtkLabel : public TGtkGadget {
 public:
  using TGtkGadget::TGtkGadget;

 protected:
  void NativeCreate() override;
  void NativeText() override;
  void NativeGeometry() override;

 private:
  void FitText();
};

class TGtkTextField : public TGtkGadget {
 public:
  using TGtkGadget::TGtkGadget;

 protected:
  void NativeCreate() override;
  void NativeText() override;
  void NativeSelection() override;

 private:
  void ApplySelection();
  std::vector<gulong> reports_;
};

class TGtkTextArea : public TGtkGadget {
 public:
  using TGtkGadget::TGtkGadget;

 protected:
  void NativeCreate() override;
  void NativeText() override;
  void NativeFocus() override;

 private:
  std::string Contents() const;
  GtkWidget* view_ = nullptr;
  GtkTextBuffer* buffer_ = nullptr;
  std::vector<gulong> reports_;
};

// Made for every slider, whatever kind its style asks for.
class TGtkSlider : public TGtkGadget {
 public:
  using TGtkGadget::TGtkGadget;

 protected:
  void NativeCreate() override;
  void NativeGeometry() override;
  void NativeSlider() override;
  void NativeAccessibleState() override;

 private:
  void ApplyTicks();
  void Report();
  gulong moved_ = 0;
  gulong stepped_ = 0;
};

}  // namespace raziz::ui::gtk
