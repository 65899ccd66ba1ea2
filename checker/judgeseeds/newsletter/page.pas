{ The newsletter with a desk wired to both events: every item is announced in a comment
  before its heading, and only the items of high priority and the first one are shown. }
program page;

uses
  QVRBase, QVR_WCnewsletter;

type
  TDesk = class
    Seen: Integer;
    procedure Announce(Sender: TObject; const Title: string);
    function Wanted(Priority: TPriority): Boolean;
  end;

procedure TDesk.Announce(Sender: TObject; const Title: string);
begin
  Outputstream.write('<!-- ' + Title + ' -->');
end;

function TDesk.Wanted(Priority: TPriority): Boolean;
begin
  Inc(Seen);
  Result := (Priority = prHigh) or (Seen = 1);
end;

var
  Desk: TDesk;
  Letter: _QVRMain;

begin
  Desk := TDesk.Create;
  Letter := _QVRMain.Create(nil);
  try
    Letter.OnItem := Desk.Announce;
    Letter.OnFilter := Desk.Wanted;
    Letter.Start;
    Letter.Execute;
    Letter.Stop;
  finally
    Letter.Free;
    Desk.Free;
  end;
  WriteLn(Outputstream.Page);
end.
