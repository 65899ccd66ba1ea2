{ The dashboard run twice, paused in between: its sub-components write what their
  life-cycle methods did. }
program page;

uses
  QVRBase, QVR_WCdashboard;

var
  Board: TDashboard;

begin
  Board := TDashboard.Create(nil);
  try
    Board.Start;
    Board.Execute;
    Outputstream.write(#10);
    Board.Pause;
    Board.Start;
    Board.Execute;
    Board.Stop;
  finally
    Board.Free;
  end;
  WriteLn(Outputstream.Page);
end.
