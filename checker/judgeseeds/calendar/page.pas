{ A month of the calendar, with its first weekday as a sub-component. }
program page;

uses
  QVRBase, QVR_WCcalendar;

var
  Month: TMonth;

begin
  Month := TMonth.Create(nil);
  try
    Month.Start;
    Month.Execute;
    Month.Pause;
    Month.Stop;
  finally
    Month.Free;
  end;
  WriteLn(Outputstream.Page);
end.
