unit QVR_WCline ;
interface
USES 
classes,QVRBase;
type
{Events: TLine}


{Component Definition: TLine}
TLine = class(TQVRObject)
private
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;

published
end;


implementation
{Component Implementation: TLine}
 constructor TLine.create(Aowner:TComponent);
begin
inherited create(aowner);
end;
 destructor TLine.destroy;
begin
inherited destroy;
end;
 procedure TLine.Execute;
begin
 Outputstream.write('<span>line</span>');
end;


end.
