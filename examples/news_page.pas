{ Prints the news page with a news desk wired to both events: every headline is
  announced in a comment, and the third one is urgent. }
program news_page;

uses
  SysUtils, QVRBase, QVR_WCnews;

type
  TDesk = class
    procedure Announce(Sender: TObject; Index: Integer; const Text: string);
    function IsUrgent(Index: Integer): Boolean;
  end;

procedure TDesk.Announce(Sender: TObject; Index: Integer; const Text: string);
begin
  Outputstream.write('<!-- ' + IntToStr(Index) + ': ' + Text + ' -->' + #10);
end;

function TDesk.IsUrgent(Index: Integer): Boolean;
begin
  Result := Index = 3;
end;

var
  Desk: TDesk;
  News: _QVRMain;

begin
  Desk := TDesk.Create;
  News := _QVRMain.Create(nil);
  try
    News.OnHeadline := Desk.Announce;
    News.OnUrgent := Desk.IsUrgent;
    News.Start;
    News.Execute;
    News.Stop;
  finally
    News.Free;
    Desk.Free;
  end;
  WriteLn(Outputstream.Page);
end.
