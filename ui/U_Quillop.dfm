object Form1: TForm1
  Left = 687
  Top = 195
  Width = 892
  Height = 594
  Caption = 'Quillop - "Quillop"'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -17
  Font.Name = 'Arial'
  Font.Style = []
  Position = poScreenCenter
  PixelsPerInch = 120
  TextHeight = 19
  object Button1: TButton
    Left = 24
    Top = 136
    Width = 75
    Height = 25
    Caption = 'Button1'
    AccessibleDescription = 'Solves the first puzzle: adds its two answers under the first puzzle''s text'
    TabOrder = 0
    OnClick = Button1Click
  end
  object Memo1: TMemo
    Left = 120
    Top = 136
    Width = 689
    Height = 121
    AccessibleName = 'First puzzle'
    AccessibleDescription = 'The question; Button1 adds its two answers at the end'
    Lines.Strings = (
      'There are only two 2-digit Fahrenheit temperatures (i.e. between 10 and 99)  whose '
      'reversed digits give the rounded equivalent Centigrade value. What are they?'
      '')
    ScrollBars = ssVertical
    TabOrder = 1
  end
  object Memo2: TMemo
    Left = 120
    Top = 288
    Width = 689
    Height = 185
    AccessibleName = 'Second puzzle'
    AccessibleDescription = 'The question; Button2 adds its two answers at the end'
    Lines.Strings = (
      'What two pairs of positive integers,  K and M, satisfy the equation 13K + 41M = 1000?     '
      ''
      '(This is from my Mensa Puzzle-A-Day calendar.  It had a note indicating that one '
      'solution was 13*58+41*6 and that there was a clever way  to determine the other'
      'solution.  Unfortunaltely my cat ate the page before I got around to turning it over '
      'to see the "clever" method.  Anyone have a clue?)')
    TabOrder = 2
  end
  object Button2: TButton
    Left = 24
    Top = 288
    Width = 75
    Height = 25
    Caption = 'Button2'
    AccessibleDescription = 'Solves the second puzzle: adds its two answers under the second puzzle''s text'
    TabOrder = 3
    OnClick = Button2Click
  end
  object Memo3: TMemo
    Left = 120
    Top = 40
    Width = 689
    Height = 73
    AccessibleName = 'Introduction'
    AccessibleDescription = 'What the window holds: two puzzles below, each with a button that adds its two answers'
    Color = 14548991
    Lines.Strings = (
      'Here are two little problems each requiring only 10 to 15 lines of code to solve.  Each '
      'problem asks for the only two solutions to the given question.')
    TabOrder = 4
  end
  object StaticText1: TStaticText
    Left = 0
    Top = 526
    Width = 874
    Height = 23
    Cursor = crHandPoint
    Align = alBottom
    Alignment = taCenter
    Caption = '@QUILLOP_CREDIT_LINE@'
    AccessibleDescription = 'Opens @QUILLOP_MAKER_URL@ in your web browser'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clBlue
    Font.Height = -17
    Font.Name = 'Arial'
    Font.Style = [fsBold, fsUnderline]
    ParentFont = False
    TabOrder = 5
    OnClick = StaticText1Click
  end
end
