{ The menu page with a till wired to its order event. }
program page;

uses
  QVRBase, QVR_WCmenu;

type
  TTill = class
    procedure Ring;
  end;

procedure TTill.Ring;
begin
  Outputstream.write('<!-- till rang -->');
end;

var
  Till: TTill;
  Menu: _QVRMain;

begin
  Till := TTill.Create;
  Menu := _QVRMain.Create(nil);
  try
    Menu.OnOrder := Till.Ring;
    Menu.Start;
    Menu.Execute;
    Menu.Stop;
  finally
    Menu.Free;
    Till.Free;
  end;
  WriteLn(Outputstream.Page);
end.
