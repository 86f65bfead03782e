#pragma once

// The phone UI kit in one include. Where to look:
//
//   Application.h          application object, ApplicationDelegate life-cycle calls
//   Window.h               the 320 x 568 key window, root screen, overlays, status bar
//   ViewController.h       screens: lazy view, appearance calls, modal presentation
//   NavigationController.h push / pop / pop to root / set stack, animated or not
//   TitleBar.h             the title bar each screen draws (title, back, right button)
//   View.h                 frames in points, tags, alpha, hierarchy helpers, plain View
//   Animation.h            frame / alpha / value animations (instant at time scale 0)
//   GestureRecognizer.h    tap, pan, swipe recognisers (Tap/Pan/SwipeGestureRecognizer.h)
//   ScrollView.h           offset, insets, paging, glide, zoom
//   TableView.h            sections, reusable cells (TableViewCell.h), selection, editing
//   RefreshControl.h       pull-to-refresh header, load-more footer
//   CollectionView.h       grid with reusable cells
//   PickerView.h           wheel picker
//   Button.h Switch.h TextField.h TextView.h Label.h ImageView.h
//   ActivityIndicator.h PageControl.h
//   AlertView.h ActionSheet.h (over DimmingOverlay.h), ProgressHud.h (busy overlay, toast)
//   Localized.h Images.h ImageCache.h Screenshot.h Theme.h

#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
