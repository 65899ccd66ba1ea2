{ The guest book on its own, created, started, run and freed by the host. }
program page;

uses
  QVRBase, QVR_WCguestbook;

var
  Book: TGuestbook;

begin
  Book := TGuestbook.Create(nil);
  try
    Book.Start;
    Book.Execute;
    Book.Stop;
  finally
    Book.Free;
  end;
  WriteLn(Outputstream.Page);
end.
